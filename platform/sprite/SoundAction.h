#pragma once
// The sound action (Action::playSoundFileNamed): the main bundle's sound file, decoded once when
// the action is made and played as a system sound (platform/audio) each time a run of it starts,
// at the first frame after it was run. Plays overlap when runs do.
//
// With waitForCompletion a run lasts the sound's length, so its completion comes when the sound
// has played; without, it ends at once. A run removed early leaves its sound playing to the end;
// when the action itself goes (its last holder and its last run), its sound is disposed of and any
// play still sounding stops. While the application's audio session is inactive a run plays
// nothing and lasts as it would.
//
// A file that is missing or holds no sound gives an action that plays nothing and lasts nothing;
// the console says why. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/SystemSound.h"
#include "platform/sprite/Action.h"

namespace sprite {

class PlaySoundAction : public Action {
 public:
  PlaySoundAction(std::string_view fileName, bool waitForCompletion);
  ~PlaySoundAction() override;
  PlaySoundAction(const PlaySoundAction&) = delete;
  PlaySoundAction& operator=(const PlaySoundAction&) = delete;

  const std::string& fileName() const { return fileName_; }
  bool waitsForCompletion() const { return waitForCompletion_; }
  // The system sound it plays; 0 when the file gave none.
  platform::audio::SystemSoundID soundID() const { return sound_; }

  double duration() const override;
  std::unique_ptr<Run> start() const override;

 private:
  std::string fileName_;
  bool waitForCompletion_;
  platform::audio::SystemSoundID sound_ = 0;
  double length_ = 0;  // the sound's length in seconds
};

}  // namespace sprite
