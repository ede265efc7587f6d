#pragma once
// Draws the files of a picture and writes them under the output root, encoded by their extension
// (".png", ".jpg", ".gif"), scrambled with the asset key where the picture asks for it; sounds are
// synthesised and encoded as AAC in MP4. A file whose
// bytes have not changed is left alone, so that later build steps see no change.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/generator/Registry.h"

namespace assets {

class PictureWriter {
 public:
  PictureWriter(std::string root, std::string assetKey);

  // false (with a line on standard error) when a file cannot be drawn, encoded or written. Pictures
  // may be written from several threads at once.
  bool write(const Picture& picture);
  // Synthesises and encodes a sound (AAC in MP4) and writes it the same way.
  bool write(const Sound& sound);

  int written() const { return written_; }
  int unchanged() const { return unchanged_; }

 private:
  std::optional<std::vector<std::uint8_t>> encode(const Picture& picture, const PictureFile& file) const;
  bool store(const std::string& path, const std::vector<std::uint8_t>& bytes);

  std::string root_;
  std::string assetKey_;
  std::atomic<int> written_{0};
  std::atomic<int> unchanged_{0};
};

}  // namespace assets
