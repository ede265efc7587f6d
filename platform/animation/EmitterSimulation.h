#pragma once
// Private to the platform library: the particle simulation behind an emitter layer. Particles live
// in flat arrays in birth order; a step of fixed length updates them in place, drops the dead by
// compacting the arrays and appends the newborn, so a running emitter allocates nothing once its
// arrays have grown to their working size.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/EmitterLayer.h"
#include "platform/animation/ParticleRandom.h"

namespace ui {

struct EmitterLayer::Simulation {
  // One cell of the flattened tree (parents before their sub-cells).
  struct Node {
    std::shared_ptr<EmitterCell> cell;
    int parent = -1;
    int slot = 0;              // index among the parent's sub-cells: the parent particle's counter
    std::vector<int> children;
    double owed = 0;           // births due but not yet made (top-level cells)
  };

  // A cell's values for one step, with the layer's multipliers applied.
  struct CellStep {
    bool emits = false;  // enabled, with a positive birth rate
    float birthRate = 0;
    float lifetime = 0, lifetimeRange = 0;
    float velocity = 0, velocityRange = 0;
    float ax = 0, ay = 0, az = 0;
    float axis[3] = {1, 0, 0}, side[3] = {0, 1, 0}, up[3] = {0, 0, 1};  // emission cone frame
    float cosHalfRange = 1;
    float scale = 1, scaleRange = 0, scaleSpeed = 0;
    float spin = 0, spinRange = 0;
    float color[4] = {1, 1, 1, 1}, colorRange[4] = {}, colorSpeed[4] = {};
    double begin = 0, end = 0;  // emission window
  };

  // The live particles, one entry per particle in each array.
  struct Particles {
    std::vector<float> x, y, z, vx, vy, vz, age, life, scale, rotation, spin, r, g, b, a;
    std::vector<std::uint16_t> node;
    std::vector<float> owed;  // `slotCount` counters per particle, one per sub-cell of its cell
    std::size_t size() const { return node.size(); }
    void resize(std::size_t count, int slotsPerParticle);
    // Moves particle `from` to index `to` (to < from).
    void move(std::size_t from, std::size_t to, int slotsPerParticle);
    // Drops the particles at and after `from` whose `flags` entry is 0, keeping the order.
    void compact(const std::vector<std::uint8_t>& flags, std::size_t from, int slotsPerParticle);
  };

  // A particle to be born at the end of a step. A sub-cell's particle takes its emitting parent's
  // place, colour, scale and direction of flight (a zero direction: the parent stands still).
  struct Birth {
    int node = 0;
    bool fromParent = false;
    float x = 0, y = 0, z = 0;
    float r = 1, g = 1, b = 1, a = 1;
    float scale = 1;
    float dx = 0, dy = 0, dz = 0;
  };

  explicit Simulation(double startTime);

  void advanceTo(const EmitterLayer& layer, double time);
  void run(const EmitterLayer& layer, std::int64_t stepCount);
  double simulatedTime() const { return static_cast<double>(steps) * kStep; }
  std::size_t countOfCell(std::string_view name) const;
  void reseed(unsigned seed) { random.reseed(seed); }

  double startTime;
  std::int64_t steps = 0;
  ParticleRandom random;
  std::vector<Node> nodes;
  std::vector<CellStep> cellSteps;
  int slotCount = 0;  // the most sub-cells of any cell
  Particles particles;
  std::vector<Birth> births;
  std::vector<std::uint8_t> keep;  // per particle, during a step
  std::uint64_t treeGeneration = 0;
  std::vector<const EmitterCell*> roots;

 private:
  void syncTree(const EmitterLayer& layer);
  void flatten(const std::shared_ptr<EmitterCell>& cell, int parent, int slot, int depth);
  void prepareCells(const EmitterLayer& layer);
  void step(const EmitterLayer& layer);
  void emitFromLayer(const EmitterLayer& layer, double t0, double t1);
  void spawnBirths(const EmitterLayer& layer);
  // Makes particle i from a birth; false when it would die before it is drawn.
  bool spawn(const EmitterLayer& layer, const Birth& birth, std::size_t i);
  void emitterOffset(const EmitterLayer& layer, float& x, float& y, float& z);
};

}  // namespace ui
