#pragma once
// Private to the audio module: the machine's audio output, on an event thread of its own. Whether
// the machine has one is asked once, at the first play; a machine without one (no sound server)
// is said once on the console, and its plays stay silent.

#include <cstdint>
#include <memory>

#include "platform/audio/SoundFile.h"

namespace platform::audio::detail {

// Starts playing the sound on the default audio output, if the machine has one (else nothing
// happens: the silent sink). `play` names the play for stopPlayback.
void startPlayback(std::uint64_t play, std::shared_ptr<const PCMSound> sound);
// Stops a play that has not ended yet.
void stopPlayback(std::uint64_t play);
// Waits up to `seconds` until what was handed to the output before is done (for tests); whether it is.
bool waitForOutput(double seconds);

}  // namespace platform::audio::detail
