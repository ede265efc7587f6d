// The device's stock bokeh wallpaper ("ProceduralWallpapers/", which the device runner puts into
// the stock bundle): per stock name a calm, plain-coloured bokeh picture like a phone's own, with a
// few large out-of-focus lights over a deep gradient. The colour comes from the name ("Blue_1k_v2.png",
// "BokehPink_T_thumb-568h@2x~iphone.png", "gradientSilver.png").
//
//   ProceduralWallpapers/backgrounds-640x1136/<background name>   every background name, 640 x 1136
//   ProceduralWallpapers/backgrounds-640x960/<background name>    the same for an iPhone 4S, 640 x 960
//   ProceduralWallpapers/<thumbnail name>                         every thumbnail name, 180 x 320
//   ProceduralWallpapers/bokeh.png                                the particle the wallpapers share

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "assets/generator/Families.h"
#include "assets/generator/SceneSupport.h"
#include "shared/tables/ClassicImageTables.h"

namespace assets {

namespace {

constexpr double kDesignWidth = 320;
constexpr int kParticlePixels = 128;

struct StockStyle {
  const char* word;              // in the lower-case file name
  std::array<Color, 3> colours;  // the ground from top to bottom, and the lights
  bool diagonal;                 // the gradient wallpapers run corner to corner
};

// In the order they are tried: "gradientsilver" before "gradient" and "silver".
const StockStyle kStyles[] = {
    {"gradientsilver", {Color(0.80, 0.81, 0.84), Color(0.52, 0.54, 0.58), Color(0.93, 0.94, 0.96)}, true},
    {"gradient", {Color(0.16, 0.36, 0.86), Color(0.58, 0.26, 0.74), Color(0.98, 0.56, 0.42)}, true},
    {"silver", {Color(0.46, 0.48, 0.52), Color(0.20, 0.21, 0.24), Color(0.90, 0.91, 0.94)}, false},
    {"blue", {Color(0.09, 0.30, 0.66), Color(0.02, 0.08, 0.26), Color(0.45, 0.72, 1.00)}, false},
    {"green", {Color(0.12, 0.50, 0.30), Color(0.02, 0.16, 0.10), Color(0.55, 0.95, 0.60)}, false},
    {"yellow", {Color(0.78, 0.58, 0.08), Color(0.34, 0.20, 0.02), Color(1.00, 0.90, 0.50)}, false},
    {"red", {Color(0.66, 0.08, 0.12), Color(0.22, 0.01, 0.04), Color(1.00, 0.50, 0.45)}, false},
    {"pink", {Color(0.80, 0.30, 0.55), Color(0.30, 0.06, 0.20), Color(1.00, 0.70, 0.85)}, false},
};

const StockStyle& styleOf(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const StockStyle& style : kStyles) {
    if (lower.find(style.word) != std::string::npos) return style;
  }
  return kStyles[3];  // a name without a colour word: blue, the first stock wallpaper
}

// The stock picture: the ground, a glow, and a handful of soft lights of one hue.
void stockScene(GraphicsContext& context, Size size, const StockStyle& style) {
  const double w = size.width, h = size.height;
  if (style.diagonal) {
    context.fillLinearGradient(Rect(0, 0, w, h), {0, 0}, {w, h},
                               {{0, style.colours[0]}, {0.55, style.colours[1]}, {1, style.colours[2]}});
  } else {
    verticalGradient(context, Rect(0, 0, w, h), {{0, style.colours[0]}, {1, style.colours[1]}});
  }
  Random random(seedOf(style.word));
  softDisc(context, {w * 0.3, h * 0.35}, w * 0.9, style.colours[2].withAlpha(0.18));
  context.setBlendMode(platform::BlendMode::Additive);
  for (int i = 0; i < 9; ++i) {
    const Point centre{random.uniform(-0.1, 1.1) * w, random.uniform(0.05, 0.95) * h};
    const double radius = w * random.uniform(0.08, 0.22);
    softDisc(context, centre, radius, lighter(style.colours[2], random.uniform(0, 0.3)).withAlpha(random.uniform(0.12, 0.24)), 0.55);
  }
  context.setBlendMode(platform::BlendMode::Normal);
}

// The shared particle: a soft white light with a slightly brighter rim, tinted by the emitter.
void bokehParticle(GraphicsContext& context, Size size) {
  const Point c{size.width / 2, size.height / 2};
  radialDisc(context, c, std::min(size.width, size.height) * 0.47,
             {{0, Color(1, 1, 1, 0.55)}, {0.8, Color(1, 1, 1, 0.5)}, {0.93, Color(1, 1, 1, 0.8)}, {1, Color(1, 1, 1, 0.3)}});
}

}  // namespace

void addStockWallpaperPictures(Registry& registry) {
  const auto every = ClassicImageTables::everyStockImage();
  for (const int height : {1136, 960}) {
    registry.setFolder("ProceduralWallpapers/backgrounds-640x" + std::to_string(height));
    for (const std::string& name : every.backgrounds) {
      const StockStyle& style = styleOf(name);
      registry.plainFile(name, 640, height, designedAtWidth(kDesignWidth, [&style](GraphicsContext& context, Size size) {
                           stockScene(context, size, style);
                         }));
    }
  }
  registry.setFolder("ProceduralWallpapers");
  for (const std::string& name : every.thumbnails) {
    const StockStyle& style = styleOf(name);
    registry.plainFile(name, 180, 320, designedAtWidth(kDesignWidth, [&style](GraphicsContext& context, Size size) {
                         stockScene(context, size, style);
                       }));
  }
  registry.plainFile(ClassicImageTables::kStockParticleName, kParticlePixels, kParticlePixels, bokehParticle);
  registry.setFolder("app");
}

}  // namespace assets
