// Draws, encodes and writes the files of a picture.

#include "assets/generator/PictureWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "assets/generator/GifEncoder.h"
#include "assets/generator/SoundEncoder.h"
#include "engine/Engine/ScrambledAsset.h"

namespace assets {

namespace {

constexpr double kJpegQuality = 0.9;

bool endsWith(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

// Renders one still at `scale` pixels per point. For an opaque bitmap, which is the JPEG path, the
// canvas is filled white first, so areas the draw function leaves untouched come out white; PNGs
// are drawn without it and keep their transparency.
std::shared_ptr<platform::Image> drawStill(const Picture& picture, double scale, bool opaque) {
  platform::ImageContext bitmap(picture.points, scale, opaque);
  if (opaque) bitmap.context().fillRect(platform::Rect({0, 0}, picture.points), platform::Color::white());
  picture.draw(bitmap.context(), picture.points);
  return bitmap.image();
}

}  // namespace

PictureWriter::PictureWriter(std::string root, std::string assetKey)
    : root_(std::move(root)), assetKey_(std::move(assetKey)) {}

// Animations must be named ".gif" and are drawn frame by frame. A still goes by `picture.format`
// when it is set, otherwise by the file name's extension. A missing draw function, an unknown
// extension or a short asset key gives nullopt.
std::optional<std::vector<std::uint8_t>> PictureWriter::encode(const Picture& picture, const PictureFile& file) const {
  const std::string& name = file.fileName;
  if (picture.isAnimation()) {
    if (!endsWith(name, ".gif")) return std::nullopt;
    std::vector<std::shared_ptr<platform::Image>> frames;
    for (int index = 0; index < picture.frameCount; ++index) {
      platform::ImageContext bitmap(picture.points, file.scale);
      picture.drawFrame(bitmap.context(), picture.points, index, picture.frameCount);
      frames.push_back(bitmap.image());
    }
    return encodeAnimatedGif(frames, picture.frameDelay, picture.ink);
  }
  if (!picture.draw) return std::nullopt;
  // Example: a scrambled file "spark.data" with format "jpg" gets the kind ".jpg", so it is
  // encoded as JPEG although its name ends in ".data".
  const std::string kind = picture.format.empty() ? name : "." + picture.format;
  std::optional<std::vector<std::uint8_t>> bytes;
  if (endsWith(kind, ".png")) {
    bytes = drawStill(picture, file.scale, false)->pngData();
  } else if (endsWith(kind, ".jpg") || endsWith(kind, ".jpeg")) {
    bytes = drawStill(picture, file.scale, true)->jpegData(kJpegQuality);
  }
  if (bytes && picture.scrambled) {
    // Scrambling needs at least 8 key bytes; with a shorter key the file fails instead of being
    // written unscrambled.
    if (assetKey_.size() < 8) return std::nullopt;
    bytes = ScrambledAsset::scramble(std::move(*bytes), assetKey_);
  }
  return bytes;
}

// When the file on disk has the same size and the same bytes, nothing is written and only the
// unchanged count grows, so the file keeps its modification time.
bool PictureWriter::store(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code error;
  if (std::filesystem::file_size(path, error) == bytes.size() && !error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old == bytes) {
      ++unchanged_;
      return true;
    }
  }
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  // The bytes go to "<path>.part" first and are then renamed over the target, so the target is
  // swapped in one step.
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::filesystem::rename(temporary, path, error);
  if (error) return false;
  // The counters are atomic, so pictures written from several threads at once are all counted.
  ++written_;
  return true;
}

// Stops at the first file that fails; files of this picture written before it stay on disk.
bool PictureWriter::write(const Picture& picture) {
  for (const PictureFile& file : picture.files) {
    const std::string path = root_ + "/" + picture.folder + "/" + file.fileName;
    const auto bytes = encode(picture, file);
    if (!bytes) {
      std::fprintf(stderr, "asset-generator: cannot draw or encode %s\n", path.c_str());
      return false;
    }
    if (!store(path, *bytes)) {
      std::fprintf(stderr, "asset-generator: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

bool PictureWriter::write(const Sound& sound) {
  const std::string path = root_ + "/" + sound.folder + "/" + sound.fileName;
  const std::vector<float> samples = sound.synthesize(sound.sampleRate);
  std::string error;
  const std::filesystem::path target(path);
  // The encoder's scratch file is a hidden file beside the target: "out/app/ding.m4a" gives
  // "out/app/.ding.encoding.m4a".
  const std::string scratch = (target.parent_path() / ("." + target.stem().string() + ".encoding.m4a")).string();
  const auto bytes = encodeM4a(samples, sound.sampleRate, scratch, &error);
  if (!bytes) {
    std::fprintf(stderr, "asset-generator: cannot encode %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  if (!store(path, *bytes)) {
    std::fprintf(stderr, "asset-generator: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace assets
