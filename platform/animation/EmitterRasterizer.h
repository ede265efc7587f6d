#pragma once
// Private to the platform library: draws an emitter's particles. Each particle becomes a draw item
// (its device bounding box, the inverse of its picture-to-device mapping, the level of its picture
// and its tint); the items are binned into bands of rows and the bands blended, each band by one
// thread, so that every pixel sees its particles in order. The pixels are written straight into
// the context's bitmap; a context without one gets the particles through an offscreen bitmap.
//
// A big frame of big particles is spread over a few threads (platform::dispatch::apply), one for
// every share of its pixels (a few milliseconds of one core's work: setPixelsPerDrawingThread), in
// two passes: the particles in as many runs, each run making its items and binning them by band (a
// run's items stay together, in particle order), then the bands, cut into a few stretches of
// neighbouring rows a thread, with about equal pixels each, every stretch blended band by band by
// one thread and each band going through the runs in order. A frame of fewer pixels than two shares, or of small
// particles (whose handing from thread to thread costs more than the threads save), is drawn by the
// calling thread alone, as is every frame while the drawing thread limit is 1. Either way every
// pixel sees its particles in the same order: the pixels do not depend on the threads.
//
// Whatever the geometry (a transform, clip, position, size or scale that is huge, infinite or not a
// number), nothing is written outside the clip of the target and no texel is read outside its
// picture: such particles are left out, or cut to what lies inside.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/animation/EmitterLayer.h"
#include "platform/animation/SpanBlend.h"
#include "platform/animation/SpritePyramid.h"

namespace ui {

struct EmitterLayer::Rasterizer {
  // A particle turned (or on a turned context): how its picture's level maps onto device pixels.
  struct Turned {
    // Level texel coordinates of a device point: u = a x + b y + c, v = d x + e y + f.
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    double inverseA = 0, inverseD = 0;  // 1 / a, 1 / d (0 when a or d is 0)
    std::int32_t du = 0, dv = 0;        // a and d in 16.16 fixed point
    const SpritePyramid::Level* level = nullptr;
  };
  // One particle to draw. Kept small: the items a thread makes are read by the threads that blend
  // their bands.
  struct Item {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // device pixels, clipped
    // A picture drawn at its own size: the picture and its top left corner (unclipped); else
    // nullptr, and `left` is the index of the item's Turned in its run.
    const SpritePyramid::Sized* sized = nullptr;
    int left = 0, top = 0;
    spans::Tint tint;
  };

  // Where the pixels go: row y, column x is pixels[(y - originY) * stride + x - originX].
  struct Target {
    std::uint32_t* pixels = nullptr;
    int stride = 0, originX = 0, originY = 0;
  };

  DrawStatistics draw(const EmitterLayer& layer, const Simulation& simulation, GraphicsContext& context);

  // How many threads may draw one frame of an emitter: the setting of setDrawingThreadLimit, or the
  // cores the process may use (at most 8).
  static unsigned threadLimit();
  // How many threads blend a frame of that many pixels (of the particles' boxes) of particles of
  // that size on average: one for every full share of setPixelsPerDrawingThread, at least one, at
  // most the limit; one for small particles.
  static unsigned threadsFor(std::uint64_t pixels, double pixelsPerParticle);

 private:
  // The device pixels that may be drawn.
  struct Clip {
    int x0, y0, x1, y1;
    // Sets the item's box to a box (device pixels) within the clip; false when nothing is left (or
    // a coordinate is not a number).
    bool place(double left, double top, double right, double bottom, Item& item) const;
  };
  struct CellPicture {
    SpritePyramid* pyramid = nullptr;
    double pointsPerTexel = 1;
  };
  // What every run of one frame shares.
  struct Frame {
    AffineTransform transform;
    bool axisAligned = false;
    bool byDepth = false;
    double alpha = 1;
    Clip clip{};
    int bands = 0;
  };
  // The items of a run of particles, in particle order, and their indices by band.
  struct Run {
    std::vector<Item> items;
    std::vector<Turned> turned;
    std::vector<float> depths;  // by item, when drawn back to front
    std::vector<std::uint32_t> bandStart;  // bands + 1 entries
    std::vector<std::uint32_t> bandItems;
    std::uint64_t estimatedPixels = 0;
  };

  void prepareCells(const Simulation& simulation);
  void makeItems(const Simulation& simulation, const Frame& frame, std::size_t begin, std::size_t end, Run& run) const;
  static bool placeTurned(Item& item, Turned& turned, SpritePyramid& pyramid, const AffineTransform& transform,
                          double k, double rotation, platform::Point centre, const Clip& clip);
  static void sortByDepth(Run& run);
  static void binItems(Run& run, const Frame& frame);
  // Cuts the bands into `stretches` stretches of neighbouring bands with about as many pixels each
  // (stretch s: bands stretchStart_[s] up to stretchStart_[s + 1]).
  void splitBands(const Frame& frame, unsigned stretches);
  std::uint64_t blendBand(const Target& target, const spans::Blender& blender, bool additive, bool newestFirst,
                          const Frame& frame, int band) const;
  static std::uint64_t blendTurned(const Target& target, const spans::Blender& blender, bool additive,
                                   const Item& item, const Turned& turned, int y0, int y1);
  static std::uint64_t blendRows(const Target& target, const spans::Blender& blender, bool additive,
                                 const Item& item, int y0, int y1);
  SpritePyramid* pyramidFor(const std::shared_ptr<platform::Image>& image);

  std::unordered_map<const platform::Image*, std::unique_ptr<SpritePyramid>> pyramids_;
  std::vector<CellPicture> cellPictures_;  // by cell of the simulation
  std::vector<Run> runs_;                  // kept from frame to frame, with their memory
  std::size_t runCount_ = 0;               // those of this frame
  std::vector<int> stretchStart_;          // stretches + 1 entries
  std::vector<std::uint64_t> bandWeights_;    // pixels to blend, by band (when cut into stretches)
  std::vector<std::uint64_t> stretchPixels_;  // pixels blended, by stretch
  // Of the last frame: whether threads pay, and how many.
  std::uint64_t lastEstimatedPixels_ = 0;
  double pixelsPerParticle_ = 0;
  static constexpr int kBandHeight = 16;
};

}  // namespace ui
