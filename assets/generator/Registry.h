#pragma once
// The generator's table of pictures and sounds: each family of pictures adds its entries here (a name, a size
// and a draw function), and the writer draws and encodes every file an entry stands for.

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

namespace assets {

// Draws a still picture into a context of `points` size (origin top left).
using Draw = std::function<void(platform::GraphicsContext& context, platform::Size points)>;
// Draws frame `index` of `count` of an animation.
using DrawFrame = std::function<void(platform::GraphicsContext& context, platform::Size points, int index, int count)>;

// One file of a picture: its name in the resource folder and its scale (pixels per point).
struct PictureFile {
  std::string fileName;
  double scale = 1;
};

struct Picture {
  std::string folder;  // resource folder under the output root: "app" for Tapestra.app
  std::string name;    // the name the code asks for: a file name or an imageNamed: stem
  platform::Size points;
  std::vector<PictureFile> files;
  bool scrambled = false;  // written as a scrambled asset (first 8 bytes enciphered with the asset key)
  std::string format;      // "png" or "jpg" where the file name does not tell the encoding (".data")
  Draw draw;
  // Animations (GIF): frames drawn over white in one ink colour, `frameDelay` hundredths of a second each.
  DrawFrame drawFrame;
  int frameCount = 0;
  int frameDelay = 0;
  platform::Color ink;

  bool isAnimation() const { return frameCount > 0; }
};

// A sound the generator synthesises: mono samples in -1...1 at `sampleRate`, written as AAC in an
// MP4 container (".m4a").
struct Sound {
  std::string folder;
  std::string fileName;
  int sampleRate = 44100;
  std::function<std::vector<float>(int sampleRate)> synthesize;
};

class Registry {
 public:
  // The resource folder of the entries added next ("app" until changed).
  void setFolder(std::string folder) { folder_ = std::move(folder); }

  // A picture loaded by imageNamed: "<stem>@2x.png" at scale 2 and "<stem>.png" at scale 1.
  void named(const std::string& stem, platform::Size points, Draw draw);
  // A ".png" picture loaded by its full file name: that file at scale 1, and "<stem>@2x.png" beside
  // it, which the loader prefers on a Retina screen.
  void pngFile(const std::string& fileName, platform::Size points, Draw draw);
  // A picture of a fixed pixel size in exactly one file (PNG or JPEG by its extension).
  void plainFile(const std::string& fileName, int pixelWidth, int pixelHeight, Draw draw, bool scrambled = false);
  // A scrambled asset whose name does not tell its encoding ("spark.data"): one file of a fixed
  // pixel size, encoded as `format` ("png" keeps transparency, "jpg" for opaque pictures).
  void scrambledFile(const std::string& fileName, int pixelWidth, int pixelHeight, std::string format, Draw draw);
  // An animated GIF loaded by name: "<stem>@2x.gif" and "<stem>.gif".
  void animation(const std::string& stem, platform::Size points, int frameCount, int frameDelay, platform::Color ink,
                 DrawFrame drawFrame);

  // A sound file of the current folder.
  void sound(const std::string& fileName, int sampleRate, std::function<std::vector<float>(int sampleRate)> synthesize);

  const std::vector<Picture>& pictures() const { return pictures_; }
  const std::vector<Sound>& sounds() const { return sounds_; }

 private:
  std::string folder_ = "app";
  std::vector<Picture> pictures_;
  std::vector<Sound> sounds_;
};

// A family of pictures: one source file that adds its entries to the registry.
using Family = void (*)(Registry& registry);

}  // namespace assets
