/*
 * Builds the play-sound action. The constructor finds the file in the main bundle, creates a
 * system sound from it and reads the sound's length. Each start() hands out a PlaySoundRun that
 * plays that sound on its first advance. duration(), and so each run's length, is the sound's
 * length only when waiting for completion, and 0 otherwise. The destructor disposes of the sound
 * the constructor made.
 */
#include "platform/sprite/SoundAction.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace sprite {

namespace {

// One run: plays the sound at its first frame, then lasts `duration`.
class PlaySoundRun : public Action::Run {
 public:
  PlaySoundRun(platform::audio::SystemSoundID sound, double duration) : sound_(sound), duration_(duration) {}

  bool advance(Node&, double elapsed) override {
    // played_ makes the sound play on the first advance only; later frames just compare elapsed
    // with duration_.
    if (!played_) {
      played_ = true;
      // A sound ID of 0 means the file gave no sound. An inactive session skips the play, but the
      // run still lasts duration_.
      if (sound_ != 0 && platform::audio::AudioSession::sharedInstance().isActive()) {
        platform::audio::playSystemSound(sound_);
      }
    }
    return elapsed >= duration_;
  }

 private:
  platform::audio::SystemSoundID sound_;
  double duration_;
  bool played_ = false;
};

}  // namespace

PlaySoundAction::PlaySoundAction(std::string_view fileName, bool waitForCompletion)
    : fileName_(fileName), waitForCompletion_(waitForCompletion) {
  const auto bundle = platform::Bundle::mainBundle();
  // An empty name skips the lookup, so it is logged and gives a silent action, like a missing
  // file.
  const auto path = bundle && !fileName_.empty() ? bundle->pathForResource(fileName_) : std::nullopt;
  if (!path) {
    platform::log("playSoundFileNamed: no file " + fileName_ + " in the main bundle");
    return;
  }
  platform::audio::SystemSoundID sound = 0;
  // On a failed create, sound_ and length_ stay 0, so runs play nothing and duration() is 0.
  if (platform::audio::createSystemSound(*path, &sound) != platform::audio::SoundStatus::NoError) return;
  sound_ = sound;
  // An unknown length counts as 0, so waiting runs end on their first frame.
  length_ = platform::audio::systemSoundDuration(sound).value_or(0);
}

PlaySoundAction::~PlaySoundAction() {
  if (sound_ != 0) platform::audio::disposeSystemSound(sound_);
}

double PlaySoundAction::duration() const { return waitForCompletion_ ? length_ : 0; }

std::unique_ptr<Action::Run> PlaySoundAction::start() const {
  return std::make_unique<PlaySoundRun>(sound_, duration());
}

std::shared_ptr<Action> Action::playSoundFileNamed(std::string_view fileName, bool waitForCompletion) {
  return std::make_shared<PlaySoundAction>(fileName, waitForCompletion);
}

}  // namespace sprite
