#pragma once
// Sound files decoded into 16-bit samples (over FFmpeg: any container and codec it reads, such as
// AAC in MP4 (.m4a), WAV, MP3).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::audio {

struct PCMSound {
  int sampleRate = 0;
  int channels = 0;                   // 1 or 2 (more are mixed down to two)
  std::vector<std::int16_t> samples;  // interleaved

  std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  // Seconds the sound lasts.
  double duration() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0; }
};

// What a sound may be, so that a small file cannot make the decoder fill memory (a text format of
// FFmpeg's, for instance, synthesises hours of tone from one line): at most this long (as the
// platform's system sounds), at most this many samples a second.
inline constexpr double kMaxSoundSeconds = 30;
inline constexpr int kMaxSampleRate = 384000;

// The first audio stream of the file, decoded whole; nullopt with a reason in `error` when the
// file cannot be read, holds no decodable audio, or a sound longer or faster than the limits.
std::optional<PCMSound> decodeSoundFile(const std::string& path, std::string* error = nullptr);

}  // namespace platform::audio
