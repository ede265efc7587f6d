#pragma once
// System sounds: short sounds made from a file, played without waiting, each play reporting its end
// to a completion on the main run loop.
//
// A sound is decoded whole when it is made. It plays through the machine's default audio output
// (Qt Multimedia) when there is one, else into a silent sink; either way its end comes after the
// sound's real length on the dispatch clock, so that on the manual clock a test sees a chime end
// exactly when it would. While a manual clock is in force nothing reaches a real output.
//
// The calls may come from any thread; completions run on the main queue.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::audio {

using SystemSoundID = std::uint32_t;

enum class SoundStatus {
  NoError,
  UnknownSound,     // no sound of that identifier (never made, or disposed)
  UnreadableFile,   // the file is missing or holds no sound that can be decoded
};

// Called on the main queue when a play of the sound has ended by itself, with the client data it
// was registered with. Never called for a play cut short by dispose, nor after the completion was
// removed or the sound disposed: whoever the client data names must remove the completion (or
// dispose of the sound) before it goes.
using SystemSoundCompletion = void (*)(SystemSoundID sound, void* clientData);

// Makes a sound from a file: `fileURL` is a file URL ("file:///path", percent-coded) or a plain
// path. Sets `sound` on success; leaves it alone otherwise.
SoundStatus createSystemSound(std::string_view fileURL, SystemSoundID* sound);
// Registers the completion of the sound's plays (one per sound: a new one replaces the old).
SoundStatus addSystemSoundCompletion(SystemSoundID sound, SystemSoundCompletion completion, void* clientData);
void removeSystemSoundCompletion(SystemSoundID sound);
// Starts a play of the sound; plays may overlap. Nothing happens for an unknown sound.
void playSystemSound(SystemSoundID sound);
// Stops the sound's plays and forgets it (and its completion).
SoundStatus disposeSystemSound(SystemSoundID sound);

// The sound's length in seconds; nullopt for an unknown sound.
std::optional<double> systemSoundDuration(SystemSoundID sound);
// Plays of the sound not yet ended.
int systemSoundPlays(SystemSoundID sound);
// Plays of every sound not yet ended: what a listener hears now.
int systemSoundPlaysInProgress();

}  // namespace platform::audio
