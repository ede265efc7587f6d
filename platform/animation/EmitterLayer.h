#pragma once
// An emitter layer: a particle system drawn as a layer, as Core Animation's emitter layer has it.
// Insert it into a view's layer like any layer; it draws its particles in its own coordinates
// (the emitter position is in the layer's coordinate space; an emitter layer with an empty frame
// draws in its superlayer's space) and is not clipped to its bounds.
//
// Time: the particles move on the dispatch clock (platform::dispatch::now(), the manual clock in
// tests) in fixed steps of 1/60 s. The simulation is advanced lazily, when the layer is drawn or
// asked for its particles, to the clock's time; advanceTo and simulate drive it explicitly. A run
// is reproducible: the same seed and the same calls give the same particles.
//
// Layer properties (Core Animation's defaults): emitterShape Point, emitterMode Volume,
// renderMode Unordered, emitterPosition (0, 0), emitterSize (0, 0), the multipliers birthRate,
// lifetime, velocity, scale and spin 1 (single precision), seed 0.
// Shapes: Point (the position); Line (along x, emitterSize.width long, centred on the position);
// Rectangle (emitterSize, centred); Cuboid (emitterSize by emitterDepth); Circle and Sphere (radius
// emitterSize.width). Modes: Points (the shape's corner points, or its centre for point, circle
// and sphere), Outline (the perimeter, the circle's circumference, the sphere's surface), Surface
// (the area; a sphere's surface), Volume (the inside; flat shapes as Surface).
// Render modes: Additive adds each particle to what is under it; the others draw particles over
// what is under them (Unordered and OldestFirst in birth order, OldestLast newest first,
// BackToFront by depth).
//
// Main thread only (drawing may spread its work over the global queue's threads internally).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/EmitterCell.h"
#include "platform/ui/Layer.h"

namespace ui {

enum class EmitterShape { Point, Line, Rectangle, Cuboid, Circle, Sphere };
enum class EmitterMode { Points, Outline, Surface, Volume };
enum class EmitterRenderMode { Unordered, OldestFirst, OldestLast, BackToFront, Additive };

class EmitterLayer : public Layer {
 public:
  // A new emitter layer (`layer`), its time starting at the clock's now.
  static std::shared_ptr<EmitterLayer> layer();
  EmitterLayer();
  ~EmitterLayer() override;

  Point emitterPosition() const { return emitterPosition_; }
  void setEmitterPosition(Point position);
  double emitterZPosition() const { return emitterZPosition_; }
  void setEmitterZPosition(double z);
  Size emitterSize() const { return emitterSize_; }
  void setEmitterSize(Size size);
  double emitterDepth() const { return emitterDepth_; }
  void setEmitterDepth(double depth);
  EmitterShape emitterShape() const { return emitterShape_; }
  void setEmitterShape(EmitterShape shape);
  EmitterMode emitterMode() const { return emitterMode_; }
  void setEmitterMode(EmitterMode mode);
  EmitterRenderMode renderMode() const { return renderMode_; }
  void setRenderMode(EmitterRenderMode mode);
  bool preservesDepth() const { return preservesDepth_; }
  void setPreservesDepth(bool preserves);

  // Multipliers of the cells' values (0 birthRate: no new particles; live ones run out).
  float birthRate() const { return birthRate_; }
  void setBirthRate(float rate);
  float lifetime() const { return lifetime_; }
  void setLifetime(float factor);
  float velocity() const { return velocity_; }
  void setVelocity(float factor);
  float scale() const { return scale_; }
  void setScale(float factor);
  float spin() const { return spin_; }
  void setSpin(float factor);
  // The seed of the random variation. Setting it restarts the random sequence from the seed.
  unsigned seed() const { return seed_; }
  void setSeed(unsigned seed);

  const std::vector<std::shared_ptr<EmitterCell>>& emitterCells() const { return emitterCells_; }
  void setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells);

  // Key paths: "emitterCells.<name>.<property>" reaches the first cell of that name in
  // emitterCells, "emitterCells.<name>.emitterCells.<sub>.<property>" one of its sub-cells (to any
  // depth); the cell properties are those of EmitterCell::setValueForKey (a colour as
  // EmitterCell::colorValue). The layer's own "birthRate", "lifetime", "velocity", "scale",
  // "spin", "seed", "emitterZPosition" and "emitterDepth" take numbers. Anything else: false and
  // a console line, as the base layer does.
  bool setValueForKeyPath(std::string_view keyPath, const platform::Value& value) override;
  std::optional<platform::Value> valueForKeyPath(std::string_view keyPath) const;

  void draw(GraphicsContext& context) override;
  // True while particles live or new ones may be born.
  bool isContinuouslyAnimating() const override;
  std::string className() const override { return "CAEmitterLayer"; }

  // The simulation. advanceTo runs whole steps up to a clock time (never backwards); simulate
  // runs `seconds` more (rounded down to whole steps), ahead of the clock if need be.
  void advanceTo(double time);
  void simulate(double seconds);
  // Seconds of layer time simulated so far (a whole number of steps).
  double simulatedTime() const;
  // The clock time from which the layer's time counts (its creation, by default). Set before the
  // layer first advances, a time in the past makes it start as if it had been running since then
  // (as Core Animation's beginTime in the past does); a minute at most is simulated at once.
  double beginTime() const;
  void setBeginTime(double time);
  static constexpr double kStep = 1.0 / 60.0;

  // Live particles after advancing to the clock's now (all, or those of the cells of that name).
  std::size_t particleCount();
  std::size_t particleCountOfCell(std::string_view name);

  // One live particle as drawn (layer coordinates; the colour is the tint, components 0...1).
  struct ParticleState {
    const EmitterCell* cell = nullptr;
    Point position;
    double z = 0;
    double scale = 1;     // times the contents' size in points
    double rotation = 0;  // radians
    platform::Color color;
    double age = 0, lifetime = 0;
  };
  // Every live particle in drawing order, as of the last step (does not advance).
  void forEachParticle(const std::function<void(const ParticleState&)>& visit) const;

  // What the last draw did: particles rasterised, pixels blended, and the threads that blended
  // them (the drawing thread and its helpers).
  struct DrawStatistics {
    std::size_t particlesDrawn = 0;
    std::uint64_t pixelsBlended = 0;
    unsigned threads = 1;
  };
  DrawStatistics lastDrawStatistics() const { return statistics_; }

  // Upper bound of live particles; births beyond it are skipped.
  static constexpr std::size_t kMaxParticles = 400000;

  // How many threads may draw the particles of one frame: 0 (the default) for as many as the
  // process has cores, at most 8; 1 for the drawing thread alone. Even then threads help only with
  // big frames of big particles (EmitterRasterizer.h). For the whole process; meant for
  // measurements.
  static void setDrawingThreadLimit(unsigned threads);
  // How many pixels to blend are worth a thread: a frame is blended by one thread for every full
  // share, up to the limit above (0: the default share, a few milliseconds of one core's work). For
  // the whole process; meant for measurements and tests.
  static void setPixelsPerDrawingThread(std::uint64_t pixels);

  struct Simulation;
  struct Rasterizer;

 private:
  Point emitterPosition_;
  double emitterZPosition_ = 0;
  Size emitterSize_;
  double emitterDepth_ = 0;
  EmitterShape emitterShape_ = EmitterShape::Point;
  EmitterMode emitterMode_ = EmitterMode::Volume;
  EmitterRenderMode renderMode_ = EmitterRenderMode::Unordered;
  bool preservesDepth_ = false;
  float birthRate_ = 1, lifetime_ = 1, velocity_ = 1, scale_ = 1, spin_ = 1;
  unsigned seed_ = 0;
  std::vector<std::shared_ptr<EmitterCell>> emitterCells_;
  DrawStatistics statistics_;
  std::unique_ptr<Simulation> simulation_;
  std::unique_ptr<Rasterizer> rasterizer_;
};

}  // namespace ui
