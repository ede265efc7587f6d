/*
 * Emitter layer: holds the emitter geometry, the layer multipliers and the cell tree, and hands
 * the work to a Simulation, advanced in fixed steps, and a Rasterizer that draws its particles.
 * draw advances the simulation to the current dispatch time, then rasterizes and keeps the
 * statistics; particleCount and particleCountOfCell also advance first so they count the present.
 * Key paths either name one of the layer's numbers or walk "emitterCells.<name>" down the cell
 * tree to a property set through EmitterCell's key access; anything else goes to Layer.
 */
#include "platform/animation/EmitterLayer.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/EmitterRasterizer.h"
#include "platform/animation/EmitterSimulation.h"
#include "platform/dispatch/Dispatch.h"

namespace ui {

namespace {

// The next full-stop-separated component of `path`, removed from it.
std::string_view takeComponent(std::string_view& path) {
  // Without a dot the whole rest is taken and `path` becomes empty: "a.b" gives "a" leaving "b",
  // "a" gives "a" leaving "", and "a." gives "a" leaving "".
  const std::size_t dot = path.find('.');
  const std::string_view component = path.substr(0, dot);
  path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  return component;
}

// Null entries are skipped; with duplicate names the earliest cell wins.
std::shared_ptr<EmitterCell> cellNamed(const std::vector<std::shared_ptr<EmitterCell>>& cells, std::string_view name) {
  for (const auto& cell : cells) {
    if (cell && cell->name() == name) return cell;
  }
  return nullptr;
}

// The cell that "emitterCells.<name>(.emitterCells.<sub>)*.<property>" names, with `path` left at
// the property; nullptr when a step does not resolve.
std::shared_ptr<EmitterCell> resolveCell(const std::vector<std::shared_ptr<EmitterCell>>& roots, std::string_view& path) {
  // Traced: "emitterCells.spark.emitterCells.smoke.birthRate" takes "emitterCells" and "spark",
  // then the loop takes "emitterCells" and "smoke", leaving "birthRate" and returning the smoke
  // cell.
  if (takeComponent(path) != "emitterCells") return nullptr;
  std::shared_ptr<EmitterCell> cell = cellNamed(roots, takeComponent(path));
  while (cell && path.starts_with("emitterCells.")) {
    takeComponent(path);
    cell = cell->subCellNamed(takeComponent(path));
  }
  // A path ending at a cell ("emitterCells.spark") or leaving several components
  // ("emitterCells.spark.a.b") names no single property and resolves to nothing.
  if (path.empty() || path.find('.') != std::string_view::npos) return nullptr;
  return cell;
}

}  // namespace

std::shared_ptr<EmitterLayer> EmitterLayer::layer() { return std::make_shared<EmitterLayer>(); }

EmitterLayer::EmitterLayer()
    : simulation_(std::make_unique<Simulation>(platform::dispatch::now())), rasterizer_(std::make_unique<Rasterizer>()) {
  // The simulation starts from the layer's initial seed_, so the two agree from construction on.
  simulation_->reseed(seed_);
}

EmitterLayer::~EmitterLayer() = default;

void EmitterLayer::setEmitterPosition(Point position) { setDrawnValue(emitterPosition_, position); }
void EmitterLayer::setEmitterZPosition(double z) { setDrawnValue(emitterZPosition_, z); }
void EmitterLayer::setEmitterSize(Size size) { setDrawnValue(emitterSize_, size); }
void EmitterLayer::setEmitterDepth(double depth) { setDrawnValue(emitterDepth_, depth); }
void EmitterLayer::setEmitterShape(EmitterShape shape) { setDrawnValue(emitterShape_, shape); }
void EmitterLayer::setEmitterMode(EmitterMode mode) { setDrawnValue(emitterMode_, mode); }
void EmitterLayer::setRenderMode(EmitterRenderMode mode) { setDrawnValue(renderMode_, mode); }
void EmitterLayer::setPreservesDepth(bool preserves) { setDrawnValue(preservesDepth_, preserves); }
void EmitterLayer::setBirthRate(float rate) { setDrawnValue(birthRate_, rate); }
void EmitterLayer::setLifetime(float factor) { setDrawnValue(lifetime_, factor); }
void EmitterLayer::setVelocity(float factor) { setDrawnValue(velocity_, factor); }
void EmitterLayer::setScale(float factor) { setDrawnValue(scale_, factor); }
void EmitterLayer::setSpin(float factor) { setDrawnValue(spin_, factor); }

// Kept on the layer as well so valueForKeyPath("seed") can report it.
void EmitterLayer::setSeed(unsigned seed) {
  seed_ = seed;
  simulation_->reseed(seed);
}

// Replacing the root list only marks the layer for redisplay; unlike EmitterCell::setEmitterCells
// it does not bump the tree generation.
void EmitterLayer::setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells) {
  emitterCells_ = std::move(cells);
  setNeedsDisplay();
}

bool EmitterLayer::setValueForKeyPath(std::string_view keyPath, const platform::Value& value) {
  std::string_view rest = keyPath;
  if (keyPath.starts_with("emitterCells.")) {
    const std::shared_ptr<EmitterCell> cell = resolveCell(emitterCells_, rest);
    // A cell that was found but refuses the key or the value's type also falls through to Layer,
    // which then handles it as an unknown path.
    if (cell && cell->setValueForKey(rest, value)) {
      setNeedsDisplay();
      return true;
    }
    return Layer::setValueForKeyPath(keyPath, value);  // logs the unknown path
  }
  // The layer's own numbers: the multipliers in single precision, as the layer keeps them.
  const std::optional<double> number = value.real();
  // A value that is not a number skips every branch below, so even "birthRate" with a string goes
  // to Layer.
  if (number) {
    const auto single = static_cast<float>(*number);
    if (keyPath == "birthRate") {
      setBirthRate(single);
    } else if (keyPath == "lifetime") {
      setLifetime(single);
    } else if (keyPath == "velocity") {
      setVelocity(single);
    } else if (keyPath == "scale") {
      setScale(single);
    } else if (keyPath == "spin") {
      setSpin(single);
    } else if (keyPath == "seed") {
      // The seed is read through integerOr rather than the real, then cast to unsigned.
      setSeed(static_cast<unsigned>(value.integerOr(0)));
    } else if (keyPath == "emitterZPosition") {
      // Position and depth keep double precision, unlike the multipliers above.
      setEmitterZPosition(*number);
    } else if (keyPath == "emitterDepth") {
      setEmitterDepth(*number);
    } else {
      return Layer::setValueForKeyPath(keyPath, value);
    }
    return true;
  }
  return Layer::setValueForKeyPath(keyPath, value);
}

// Unknown paths give nullopt here; unlike the setter, Layer's own key paths are not consulted.
std::optional<platform::Value> EmitterLayer::valueForKeyPath(std::string_view keyPath) const {
  std::string_view rest = keyPath;
  if (keyPath.starts_with("emitterCells.")) {
    const std::shared_ptr<EmitterCell> cell = resolveCell(emitterCells_, rest);
    if (!cell) return std::nullopt;
    return cell->valueForKey(rest);
  }
  if (keyPath == "birthRate") return platform::Value(static_cast<double>(birthRate_));
  if (keyPath == "lifetime") return platform::Value(static_cast<double>(lifetime_));
  if (keyPath == "velocity") return platform::Value(static_cast<double>(velocity_));
  if (keyPath == "scale") return platform::Value(static_cast<double>(scale_));
  if (keyPath == "spin") return platform::Value(static_cast<double>(spin_));
  if (keyPath == "seed") return platform::Value(seed_);
  if (keyPath == "emitterZPosition") return platform::Value(emitterZPosition_);
  if (keyPath == "emitterDepth") return platform::Value(emitterDepth_);
  return std::nullopt;
}

void EmitterLayer::draw(GraphicsContext& context) {
  // Advancing first makes each frame show the particles as of now rather than of the last draw.
  simulation_->advanceTo(*this, platform::dispatch::now());
  statistics_ = rasterizer_->draw(*this, *simulation_, context);
}

bool EmitterLayer::isContinuouslyAnimating() const {
  // Live particles keep the layer animating even at birth rate 0, so it keeps redrawing until they
  // are gone; only top-level cells are checked for new births.
  if (simulation_->particles.size() > 0) return true;
  if (birthRate_ <= 0) return false;
  return std::any_of(emitterCells_.begin(), emitterCells_.end(),
                     [](const auto& cell) { return cell && cell->isEnabled() && cell->birthRate() > 0; });
}

void EmitterLayer::advanceTo(double time) { simulation_->advanceTo(*this, time); }

void EmitterLayer::simulate(double seconds) {
  if (seconds <= 0) return;
  // Whole steps only, any remainder under a step is dropped; the 1e-7 absorbs rounding, so a span
  // that divides to 29.9999999 steps still runs 30.
  simulation_->run(*this, static_cast<std::int64_t>(std::floor(seconds / kStep + 1e-7)));
}

double EmitterLayer::simulatedTime() const { return simulation_->simulatedTime(); }

double EmitterLayer::beginTime() const { return simulation_->startTime; }

void EmitterLayer::setBeginTime(double time) { simulation_->startTime = time; }

// Advances to the current time before counting, which is why this is not const.
std::size_t EmitterLayer::particleCount() {
  advanceTo(platform::dispatch::now());
  return simulation_->particles.size();
}

std::size_t EmitterLayer::particleCountOfCell(std::string_view name) {
  advanceTo(platform::dispatch::now());
  return simulation_->countOfCell(name);
}

// Gathers each particle's fields from the simulation's parallel arrays at the same index; no
// advance is made, so this shows the state as of the last advance, and `cell` is a raw pointer
// into the node's shared cell.
void EmitterLayer::forEachParticle(const std::function<void(const ParticleState&)>& visit) const {
  const Simulation::Particles& p = simulation_->particles;
  for (std::size_t i = 0; i < p.size(); ++i) {
    ParticleState state;
    state.cell = simulation_->nodes[p.node[i]].cell.get();
    state.position = {p.x[i], p.y[i]};
    state.z = p.z[i];
    state.scale = p.scale[i];
    state.rotation = p.rotation[i];
    state.color = platform::Color(p.r[i], p.g[i], p.b[i], p.a[i]);
    state.age = p.age[i];
    state.lifetime = p.life[i];
    visit(state);
  }
}

}  // namespace ui
