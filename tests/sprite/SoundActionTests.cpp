// The sound action on the manual clock: the main bundle's file played as a system sound at the first
// frame of each run (heard through the silent sink), lasting the sound's length or nothing, repeated,
// a file that gives no sound, the audio session switched off, and the sound's end with the action.

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/SystemSound.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/sprite/Scene.h"
#include "platform/sprite/SoundAction.h"

namespace {

using platform::audio::systemSoundPlays;
using sprite::Action;
using sprite::PlaySoundAction;

// Each test gets a fresh temporary folder as the main bundle, holding a real chime and a
// "noise.m4a" file of plain text. A node already in a scene runs the actions, and they run only
// when frameAt processes a frame.
class SoundActionTest : public ::testing::Test {
 protected:
  SoundActionTest() : folder_(platform::fs::makeTemporaryDirectory("sound-action")) {
    std::filesystem::copy_file(TAPESTRA_CHIME_PATH, folder_ + "/chime.m4a");
    testing_support::writeFile(folder_ + "/noise.m4a", "no sound at all");
    // With this path set, playSoundFileNamed finds the files by name alone.
    platform::Bundle::setMainBundlePath(folder_);
    scene_->addChild(node_);
  }
  ~SoundActionTest() override {
    platform::Bundle::setMainBundlePath("");
    platform::fs::removeItem(folder_);
  }

  // The cast yields null if the action made is not a PlaySoundAction, and the first test asserts
  // against that.
  static std::shared_ptr<PlaySoundAction> sound(const char* name, bool wait) {
    return std::dynamic_pointer_cast<PlaySoundAction>(Action::playSoundFileNamed(name, wait));
  }
  // Moves the clock and processes a frame at the new time.
  void frameAt(double seconds) {
    // Advancing by the difference makes `seconds` an absolute time, so each test passes times that
    // rise.
    clock_.advance(seconds - clock_.now());
    scene_->processFrame(clock_.now());
  }

  std::string folder_;
  platform::dispatch::ManualClock clock_;
  std::shared_ptr<sprite::Scene> scene_ = sprite::Scene::sceneWithSize({100, 100});
  std::shared_ptr<sprite::Node> node_ = sprite::Node::node();
};

TEST_F(SoundActionTest, WaitingForCompletionTheActionLastsAsLongAsTheSound) {
  const auto chime = sound("chime.m4a", true);
  ASSERT_TRUE(chime);
  ASSERT_NE(chime->soundID(), 0u);
  // value_or(0) makes a missing duration fail the check below instead of throwing.
  const double length = platform::audio::systemSoundDuration(chime->soundID()).value_or(0);
  EXPECT_GT(length, 3.0);
  EXPECT_EQ(chime->duration(), length);
  int completions = 0;
  node_->runAction(chime, [&] { ++completions; });
  // runAction alone plays nothing; the sound starts at the next processed frame.
  EXPECT_EQ(systemSoundPlays(chime->soundID()), 0);  // not before the frame
  frameAt(0.02);
  EXPECT_EQ(systemSoundPlays(chime->soundID()), 1);
  // The run began at 0.02, so it ends at length + 0.02. length - 0.01 is before that end, and
  // length + 0.05 is after it.
  frameAt(length - 0.01);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(systemSoundPlays(chime->soundID()), 1);
  frameAt(length + 0.05);
  EXPECT_EQ(completions, 1);
  // systemSoundPlays counts plays still sounding, so it drops back to 0 when the ending action
  // stops the sound.
  EXPECT_EQ(systemSoundPlays(chime->soundID()), 0);
  EXPECT_FALSE(node_->hasActions());
  EXPECT_EQ(clock_.pendingTimers(), 0u);
}

TEST_F(SoundActionTest, WithoutWaitingTheActionEndsAtOnceAndTheSoundPlaysOn) {
  const auto chime = sound("chime.m4a", false);
  // Without waiting the duration is 0, so the first frame completes the action, while the play it
  // started is still counted at 1 s.
  EXPECT_EQ(chime->duration(), 0.0);
  int completions = 0;
  node_->runAction(chime, [&] { ++completions; });
  frameAt(0.02);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(systemSoundPlays(chime->soundID()), 1);
  frameAt(1);
  EXPECT_EQ(systemSoundPlays(chime->soundID()), 1);
}

TEST_F(SoundActionTest, RepeatedTheSoundPlaysOnceAfterTheOther) {
  const auto chime = sound("chime.m4a", true);
  const double length = chime->duration();
  int completions = 0;
  // The second copy starts as the first ends, so at most one play is counted at a time, never two.
  node_->runAction(Action::repeatAction(chime, 2), [&] { ++completions; });
  frameAt(0.02);
  EXPECT_EQ(systemSoundPlays(chime->soundID()), 1);
  frameAt(length + 0.05);  // the first has ended, the second begun
  EXPECT_EQ(systemSoundPlays(chime->soundID()), 1);
  EXPECT_EQ(completions, 0);
  // The runs end at 0.02 + length and 0.02 + 2 * length, both before 2 * length + 0.1.
  frameAt(2 * length + 0.1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(systemSoundPlays(chime->soundID()), 0);
}

TEST_F(SoundActionTest, AFileThatGivesNoSoundPlaysNothingAndLastsNothing) {
  for (const char* name : {"missing.m4a", "noise.m4a", ""}) {
    SCOPED_TRACE(name);
    // A new capture for each name shows that each failure logs its own line.
    testing_support::ConsoleCapture console;
    const auto none = sound(name, true);
    EXPECT_EQ(none->soundID(), 0u);
    EXPECT_EQ(none->duration(), 0.0);
    EXPECT_FALSE(console.lines().empty());  // the console says why
    int completions = 0;
    node_->runAction(none, [&] { ++completions; });
    // The clock is shared across the loop, so each frame is set relative to the current time.
    frameAt(clock_.now() + 0.02);
    EXPECT_EQ(completions, 1);
    // This counts plays in progress across all sounds, not for one ID.
    EXPECT_EQ(platform::audio::systemSoundPlaysInProgress(), 0);
  }
}

TEST_F(SoundActionTest, WhileTheAudioSessionIsInactiveARunIsSilentButLastsTheSound) {
  auto& session = platform::audio::AudioSession::sharedInstance();
  const auto chime = sound("chime.m4a", true);
  // While the session is inactive, the run plays nothing yet still lasts the full duration before
  // it completes.
  ASSERT_TRUE(session.setActive(false));
  int completions = 0;
  node_->runAction(chime, [&] { ++completions; });
  frameAt(0.02);
  EXPECT_EQ(systemSoundPlays(chime->soundID()), 0);
  frameAt(chime->duration() - 0.01);
  EXPECT_EQ(completions, 0);
  session.setActive(true);
  frameAt(chime->duration() + 0.05);
  EXPECT_EQ(completions, 1);
  // This second run has no completion callback. It starts after the session is active again, and
  // it is the one counted as playing.
  node_->runAction(chime);
  frameAt(chime->duration() + 0.1);
  EXPECT_EQ(systemSoundPlays(chime->soundID()), 1);
}

TEST_F(SoundActionTest, ASoundRemovedEarlyPlaysOnUntilTheActionGoes) {
  // Not const, so that reset() can drop this last reference later.
  auto chime = sound("chime.m4a", true);
  const auto id = chime->soundID();
  int completions = 0;
  node_->runAction(chime, [&] { ++completions; });
  frameAt(0.5);
  // Removing the action leaves its sound playing, as the count at 1 s shows.
  node_->removeAllActions();
  frameAt(1);
  EXPECT_EQ(systemSoundPlays(id), 1);
  chime.reset();  // its last holder: the sound is disposed of and stops
  // After the sound is disposed of, its ID gives no duration.
  EXPECT_FALSE(platform::audio::systemSoundDuration(id));
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  frameAt(10);
  // An action that was removed never reports completion, even long past its length.
  EXPECT_EQ(completions, 0);
}

}  // namespace
