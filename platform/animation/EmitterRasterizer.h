#pragma once
// Private to the platform library: draws an emitter's particles. Each particle becomes a draw item
// (its device bounding box, the inverse of its picture-to-device mapping, the level of its picture
// and its tint); the items are binned into bands of rows, and the bands are blended by the calling
// thread and, for big frames, by helpers on the global queue, each band by one thread, so that
// every pixel sees its particles in order. The pixels are written straight into the context's
// bitmap; a context without one gets the particles through an offscreen bitmap.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/animation/EmitterLayer.h"
#include "platform/animation/SpanBlend.h"
#include "platform/animation/SpritePyramid.h"

namespace ui {

struct EmitterLayer::Rasterizer {
  struct Item {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // device pixels, clipped
    // Level texel coordinates of a device point: u = a x + b y + c, v = d x + e y + f.
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    double inverseA = 0, inverseD = 0;  // 1 / a, 1 / d (0 when a or d is 0)
    std::int32_t du = 0, dv = 0;        // a and d in 16.16 fixed point
    const SpritePyramid::Level* level = nullptr;
    // Or, for a picture drawn at its own size: that picture and its top left corner (unclipped).
    const SpritePyramid::Sized* sized = nullptr;
    int left = 0, top = 0;
    spans::Tint tint;
    float depth = 0;
  };

  // Where the pixels go: row y, column x is pixels[(y - originY) * stride + x - originX].
  struct Target {
    std::uint32_t* pixels = nullptr;
    int stride = 0, originX = 0, originY = 0;
  };

  DrawStatistics draw(const EmitterLayer& layer, const Simulation& simulation, GraphicsContext& context);

 private:
  // The device pixels that may be drawn.
  struct Clip {
    int x0, y0, x1, y1;
    // Sets the item's box to a box (device pixels) within the clip; false when nothing is left.
    bool place(double left, double top, double right, double bottom, Item& item) const;
  };
  struct CellPicture {
    SpritePyramid* pyramid = nullptr;
    double pointsPerTexel = 1;
  };

  void makeItems(const Simulation& simulation, const AffineTransform& transform, double alpha, const Clip& clip);
  static bool placeTurned(Item& item, SpritePyramid& pyramid, const AffineTransform& transform, double k,
                          double rotation, platform::Point centre, const Clip& clip);
  void binItems(int top);
  std::uint64_t blendBands(const Target& target, bool additive, int top);
  std::uint64_t blendBand(const Target& target, bool additive, int band, int top) const;
  static std::uint64_t blendRows(const Target& target, bool additive, const Item& item, int y0, int y1);
  SpritePyramid* pyramidFor(const std::shared_ptr<platform::Image>& image);

  std::unordered_map<const platform::Image*, std::unique_ptr<SpritePyramid>> pyramids_;
  std::vector<Item> items_;
  std::vector<CellPicture> cellPictures_;  // by cell of the simulation
  std::vector<std::uint32_t> bandStart_, bandCursor_, bandItems_;  // item indices by band
  std::uint64_t estimatedPixels_ = 0;
  int bottom_ = 0;
  static constexpr int kBandHeight = 16;
};

}  // namespace ui
