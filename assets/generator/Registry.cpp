// The generator's table of pictures.

#include "assets/generator/Registry.h"

namespace assets {

namespace {

// Only the last extension is dropped: "a.b.png" gives "a.b", and a name without a dot comes back
// whole.
std::string stemOf(const std::string& fileName) {
  const auto dot = fileName.find_last_of('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

}  // namespace

void Registry::named(const std::string& stem, platform::Size points, Draw draw) {
  // The @2x file is listed first, so the writer draws and writes it before the scale-1 file.
  Picture picture{folder_, stem, points, {{stem + "@2x.png", 2}, {stem + ".png", 1}}};
  picture.draw = std::move(draw);
  pictures_.push_back(std::move(picture));
}

void Registry::pngFile(const std::string& fileName, platform::Size points, Draw draw) {
  Picture picture{folder_, fileName, points, {{stemOf(fileName) + "@2x.png", 2}, {fileName, 1}}};
  picture.draw = std::move(draw);
  pictures_.push_back(std::move(picture));
}

void Registry::plainFile(const std::string& fileName, int pixelWidth, int pixelHeight, Draw draw, bool scrambled) {
  // The pixel size is used as the point size with scale 1, so one point is one pixel in the single
  // file.
  Picture picture{folder_, fileName, {static_cast<double>(pixelWidth), static_cast<double>(pixelHeight)}, {{fileName, 1}}};
  picture.scrambled = scrambled;
  picture.draw = std::move(draw);
  pictures_.push_back(std::move(picture));
}

void Registry::scrambledFile(const std::string& fileName, int pixelWidth, int pixelHeight, std::string format,
                             Draw draw) {
  plainFile(fileName, pixelWidth, pixelHeight, std::move(draw), true);
  // This relies on plainFile having just appended this entry as the last element of the table.
  pictures_.back().format = std::move(format);
}

void Registry::animation(const std::string& stem, platform::Size points, int frameCount, int frameDelay,
                         platform::Color ink, DrawFrame drawFrame) {
  Picture picture{folder_, stem, points, {{stem + "@2x.gif", 2}, {stem + ".gif", 1}}};
  picture.drawFrame = std::move(drawFrame);
  // A frame count above zero makes isAnimation true, which sends the writer down the GIF path
  // instead of the still draw.
  picture.frameCount = frameCount;
  picture.frameDelay = frameDelay;
  picture.ink = ink;
  pictures_.push_back(std::move(picture));
}

void Registry::sound(const std::string& fileName, int sampleRate,
                     std::function<std::vector<float>(int sampleRate)> synthesize) {
  // The current folder is captured now; a later setFolder call does not move this sound.
  sounds_.push_back(Sound{folder_, fileName, sampleRate, std::move(synthesize)});
}

}  // namespace assets
