// A sound file as the chime is made into a system sound (the file of a downloaded package's
// bundle, "hourlychimebeg.m4a"): decoded whole by FFmpeg when the sound is made, then disposed of.

#include "FuzzSupport.h"
#include "platform/audio/SystemSound.h"

namespace {
std::string soundPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  soundPath = fuzz::scratchFolder() + "/hourlychimebeg.m4a";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::writeFile(soundPath, {data, size});
  platform::audio::SystemSoundID sound = 0;
  if (platform::audio::createSystemSound("file://" + soundPath, &sound) != platform::audio::SoundStatus::NoError)
    return 0;
  const auto duration = platform::audio::systemSoundDuration(sound);
  if (!duration || !(*duration > 0)) fuzz::fail("a sound was made of no sound");
  platform::audio::disposeSystemSound(sound);
  return 0;
}
