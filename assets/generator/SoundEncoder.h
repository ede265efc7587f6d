#pragma once
// Encodes synthesised sound as AAC in an MP4 container (".m4a"), with FFmpeg's libraries.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assets {

// The file's bytes for mono samples in -1...1; `scratchPath` is a file the encoder may write and
// removes (the container is finished by seeking back). The output is the same for the same input.
std::optional<std::vector<std::uint8_t>> encodeM4a(const std::vector<float>& samples, int sampleRate,
                                                   const std::string& scratchPath, std::string* error);

}  // namespace assets
