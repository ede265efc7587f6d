/*
 * Runs the emitter's particles in fixed steps of kStep, catching up to a requested time by at most
 * kMaxCatchUpSteps steps. Each step first rebuilds the flattened cell tree if the layer's cells
 * changed, carrying surviving particles over, and refreshes every cell's per-step values with the
 * layer's multipliers. It then moves and ages all particles, queues sub-cell births from the
 * living ones, compacts out the dead, queues top-level births for the step's time span, and
 * finally spawns every queued birth at the end of the arrays. Fractional births carry over in owed
 * counters: one per top-level node, one per sub-cell slot of each particle.
 */
#include "platform/animation/EmitterSimulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDt = static_cast<float>(EmitterLayer::kStep);
// More steps than this at once are not caught up: the simulation jumps ahead instead.
constexpr std::int64_t kMaxCatchUpSteps = 60 * 60;
// Sub-cell nesting deeper than this is ignored (a cell that contains itself would never end).
constexpr int kMaxDepth = 16;

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Unit vector a x b.
void cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
  // Parallel inputs give a zero vector, which is left unnormalised; turnToHeading checks for it.
  const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  if (length > 0) {
    for (int i = 0; i < 3; ++i) out[i] /= length;
  }
}

// Turns a direction given against the x axis (longitude from x towards y, latitude towards z) so
// that the x axis becomes the parent's heading: a sub-cell's emission angles count from the
// direction its parent flies in.
void turnToHeading(float dir[3], const EmitterLayer::Simulation::Birth& birth) {
  const float forward[3] = {birth.dx, birth.dy, birth.dz};
  const float zAxis[3] = {0, 0, 1}, yAxis[3] = {0, 1, 0};
  float side[3], up[3];
  cross(zAxis, forward, side);  // the heading turned a quarter towards y, in the x-y plane
  // The x-y projection of a heading along z is zero, so the y axis stands in as the side.
  if (side[0] == 0 && side[1] == 0 && side[2] == 0) std::copy(yAxis, yAxis + 3, side);  // flying along z
  cross(forward, side, up);
  // dir is read as coordinates in the frame forward, side, up: (1, 0, 0) comes out as the heading
  // itself.
  const float turned[3] = {dir[0] * forward[0] + dir[1] * side[0] + dir[2] * up[0],
                           dir[0] * forward[1] + dir[1] * side[1] + dir[2] * up[1],
                           dir[0] * forward[2] + dir[1] * side[2] + dir[2] * up[2]};
  std::copy(turned, turned + 3, dir);
}

}  // namespace

void EmitterLayer::Simulation::Particles::resize(std::size_t count, int slotsPerParticle) {
  // Every per-particle array is resized together so all keep the same length as node, which size()
  // reads; owed holds slotsPerParticle counters per particle.
  for (auto* array : {&x, &y, &z, &vx, &vy, &vz, &age, &life, &scale, &rotation, &spin, &r, &g, &b, &a}) {
    array->resize(count);
  }
  node.resize(count);
  owed.resize(count * static_cast<std::size_t>(slotsPerParticle));
}

void EmitterLayer::Simulation::Particles::move(std::size_t from, std::size_t to, int slotsPerParticle) {
  for (auto* array : {&x, &y, &z, &vx, &vy, &vz, &age, &life, &scale, &rotation, &spin, &r, &g, &b, &a}) {
    (*array)[to] = (*array)[from];
  }
  node[to] = node[from];
  const auto n = static_cast<std::size_t>(slotsPerParticle);
  // With slotsPerParticle 0, as syncTree passes, the owed counters are left alone.
  for (std::size_t k = 0; k < n; ++k) owed[to * n + k] = owed[from * n + k];
}

void EmitterLayer::Simulation::Particles::compact(const std::vector<std::uint8_t>& flags, std::size_t from, int slotsPerParticle) {
  // count is taken before squeeze shrinks node, since the owed pass below still walks the old
  // indices.
  const std::size_t count = size();
  std::size_t kept = from;
  auto squeeze = [&](auto& array) {
    std::size_t to = from;
    for (std::size_t i = from; i < count; ++i) {
      if (flags[i]) array[to++] = array[i];
    }
    array.resize(to);
    // Every array keeps the same entries, so kept ends as the new size; from = 2, count = 5,
    // flags[2..4] = {1, 0, 1} leaves 4 particles.
    kept = to;
  };
  for (auto* array : {&x, &y, &z, &vx, &vy, &vz, &age, &life, &scale, &rotation, &spin, &r, &g, &b, &a}) squeeze(*array);
  squeeze(node);
  const auto n = static_cast<std::size_t>(slotsPerParticle);
  std::size_t to = from * n;
  for (std::size_t i = from; i < count; ++i) {
    if (!flags[i]) continue;
    for (std::size_t k = 0; k < n; ++k) owed[to++] = owed[i * n + k];
  }
  owed.resize(kept * n);
}

EmitterLayer::Simulation::Simulation(double start) : startTime(start) {}

void EmitterLayer::Simulation::advanceTo(const EmitterLayer& layer, double time) {
  // The small tolerance lets a time that lands on a step boundary but divides to just under a
  // whole number, such as 2.9999999 steps, count as 3.
  const auto target = static_cast<std::int64_t>(std::floor((time - startTime) / kStep + 1e-7));
  // A time that does not pass the next step, or goes back, does nothing: the simulation never
  // rewinds.
  if (target <= steps) return;
  std::int64_t count = target - steps;
  // Skipped steps only advance the clock, leaving particles where they were; 5000 steps due moves
  // steps on by 1400 and simulates 3600.
  if (count > kMaxCatchUpSteps) {
    steps += count - kMaxCatchUpSteps;
    count = kMaxCatchUpSteps;
  }
  run(layer, count);
}

void EmitterLayer::Simulation::run(const EmitterLayer& layer, std::int64_t stepCount) {
  for (std::int64_t i = 0; i < stepCount; ++i) step(layer);
}

std::size_t EmitterLayer::Simulation::countOfCell(std::string_view name) const {
  std::vector<char> matches(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) matches[i] = nodes[i].cell->name() == name;
  std::size_t count = 0;
  // Every node whose cell has the name counts, so a cell standing in several places in the tree is
  // counted in all of them.
  for (std::uint16_t n : particles.node) count += matches[n] ? 1 : 0;
  return count;
}

// The tree

void EmitterLayer::Simulation::syncTree(const EmitterLayer& layer) {
  const auto& cells = layer.emitterCells_;
  // The tree is rebuilt only when the cell generation moved on or the top-level cells differ,
  // compared by position.
  bool same = treeGeneration == EmitterCell::treeGeneration() && roots.size() == cells.size();
  for (std::size_t i = 0; same && i < cells.size(); ++i) same = roots[i] == cells[i].get();
  if (same) return;

  std::vector<Node> old = std::move(nodes);
  const int oldSlots = slotCount;
  nodes.clear();
  slotCount = 0;
  roots.clear();
  for (const auto& cell : cells) {
    roots.push_back(cell.get());
    // A null top-level cell still holds its place in roots, keeping the comparison above
    // positional, but adds no nodes.
    if (cell) flatten(cell, -1, 0, 0);
  }
  treeGeneration = EmitterCell::treeGeneration();

  // Particles keep their cell where it is still in the tree (the first place it stands); the rest go.
  std::vector<int> remap(old.size(), -1);
  for (std::size_t i = 0; i < old.size(); ++i) {
    for (std::size_t j = 0; j < nodes.size(); ++j) {
      if (nodes[j].cell == old[i].cell) {
        remap[i] = static_cast<int>(j);
        // A top-level node inherits its old fractional births, so a rebuild does not reset the
        // emission rhythm.
        if (nodes[j].parent < 0) nodes[j].owed = old[i].owed;
        break;
      }
    }
  }
  std::vector<float> owedBefore = std::move(particles.owed);
  const std::size_t count = particles.size();
  // Counters are matched by slot index only: the first min(oldSlots, slotCount) are copied, any
  // new slots start at zero.
  particles.owed.assign(count * static_cast<std::size_t>(slotCount), 0.0f);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int to = remap[particles.node[i]];
    if (to < 0) continue;
    if (kept != i) particles.move(i, kept, 0);
    // Particles whose cell left the tree are skipped; the survivors slide forward in order and
    // take their new node index.
    particles.node[kept] = static_cast<std::uint16_t>(to);
    const int n = std::min(oldSlots, slotCount);
    for (int k = 0; k < n; ++k) {
      particles.owed[kept * static_cast<std::size_t>(slotCount) + static_cast<std::size_t>(k)] =
          owedBefore[i * static_cast<std::size_t>(oldSlots) + static_cast<std::size_t>(k)];
    }
    ++kept;
  }
  particles.resize(kept, slotCount);
}

void EmitterLayer::Simulation::flatten(const std::shared_ptr<EmitterCell>& cell, int parent, int slot, int depth) {
  // Node indices are stored per particle as uint16_t, so the tree stops growing at 0xffff nodes;
  // deeper or later cells are not added.
  if (depth >= kMaxDepth || nodes.size() >= 0xffff) return;
  const int index = static_cast<int>(nodes.size());
  nodes.push_back(Node{cell, parent, slot, {}, 0});
  if (parent >= 0) nodes[static_cast<std::size_t>(parent)].children.push_back(index);
  const auto& subCells = cell->emitterCells();
  int childSlot = 0;
  for (const auto& sub : subCells) {
    if (!sub) continue;
    flatten(sub, index, childSlot++, depth + 1);
  }
  // childSlot counts every non-null sub-cell, even one not added because of the limits, so
  // slotCount covers each cell's full slot range.
  slotCount = std::max(slotCount, childSlot);
}

// Run every step, so changes to cell or layer values take effect on the next step.
void EmitterLayer::Simulation::prepareCells(const EmitterLayer& layer) {
  cellSteps.resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const EmitterCell& cell = *nodes[i].cell;
    CellStep& s = cellSteps[i];
    s.birthRate = cell.birthRate() * layer.birthRate_;
    s.emits = cell.isEnabled() && s.birthRate > 0;
    s.lifetime = cell.lifetime() * layer.lifetime_;
    s.lifetimeRange = cell.lifetimeRange() * layer.lifetime_;
    s.velocity = static_cast<float>(cell.velocity() * layer.velocity_);
    s.velocityRange = static_cast<float>(cell.velocityRange() * layer.velocity_);
    s.ax = static_cast<float>(cell.xAcceleration());
    s.ay = static_cast<float>(cell.yAcceleration());
    s.az = static_cast<float>(cell.zAcceleration());
    const double lon = cell.emissionLongitude(), lat = cell.emissionLatitude();
    s.axis[0] = static_cast<float>(std::cos(lat) * std::cos(lon));
    s.axis[1] = static_cast<float>(std::cos(lat) * std::sin(lon));
    s.axis[2] = static_cast<float>(std::sin(lat));
    const float zAxis[3] = {0, 0, 1}, xAxis[3] = {1, 0, 0};
    // The reference axis switches to x when the emission axis is close to z, where crossing with z
    // would come out nearly zero.
    cross(s.axis, std::fabs(s.axis[2]) < 0.99f ? zAxis : xAxis, s.side);
    cross(s.axis, s.side, s.up);
    // Half the range is capped at pi, whose cosine is -1: a range of 2 pi or more spans the whole
    // sphere.
    const double half = std::min(std::fabs(cell.emissionRange()) / 2, static_cast<double>(kPi));
    s.cosHalfRange = static_cast<float>(std::cos(half));
    s.scale = static_cast<float>(cell.scale() * layer.scale_);
    s.scaleRange = static_cast<float>(cell.scaleRange() * layer.scale_);
    s.scaleSpeed = static_cast<float>(cell.scaleSpeed() * layer.scale_);
    s.spin = static_cast<float>(cell.spin() * layer.spin_);
    s.spinRange = static_cast<float>(cell.spinRange() * layer.spin_);
    const platform::Color c = cell.color();
    const float color[4] = {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                            static_cast<float>(c.a)};
    const float range[4] = {cell.redRange(), cell.greenRange(), cell.blueRange(), cell.alphaRange()};
    const float speed[4] = {cell.redSpeed(), cell.greenSpeed(), cell.blueSpeed(), cell.alphaSpeed()};
    for (int k = 0; k < 4; ++k) {
      s.color[k] = color[k];
      s.colorRange[k] = range[k];
      // Colour speeds are stored per step, already multiplied by the step length.
      s.colorSpeed[k] = speed[k] * kDt;
    }
    s.begin = cell.beginTime();
    // A duration of zero or less leaves the window open without end.
    s.end = cell.duration() > 0 ? s.begin + cell.duration() : HUGE_VAL;
  }
}

// A step

void EmitterLayer::Simulation::step(const EmitterLayer& layer) {
  syncTree(layer);
  prepareCells(layer);
  births.clear();

  Particles& p = particles;
  const std::size_t count = p.size();
  const auto n = static_cast<std::size_t>(slotCount);
  keep.resize(count);
  std::size_t firstDead = count;
  for (std::size_t i = 0; i < count; ++i) {
    const CellStep& c = cellSteps[p.node[i]];
    const float age = p.age[i], life = p.life[i];
    const float newAge = age + kDt;
    // Motion: velocity first, then position (stable for constant accelerations).
    p.vx[i] += c.ax * kDt;
    p.vy[i] += c.ay * kDt;
    p.vz[i] += c.az * kDt;
    p.x[i] += p.vx[i] * kDt;
    p.y[i] += p.vy[i] * kDt;
    p.z[i] += p.vz[i] * kDt;
    p.scale[i] += c.scaleSpeed * kDt;
    p.rotation[i] += p.spin[i] * kDt;
    p.r[i] = clamp01(p.r[i] + c.colorSpeed[0]);
    p.g[i] = clamp01(p.g[i] + c.colorSpeed[1]);
    p.b[i] = clamp01(p.b[i] + c.colorSpeed[2]);
    p.a[i] = clamp01(p.a[i] + c.colorSpeed[3]);
    p.age[i] = newAge;

    // Sub-cells: each live particle emits over the part of this step inside its lifetime and the
    // sub-cell's window, both counted from its birth, from where it is now and relative to the
    // direction it flies in.
    const auto& children = nodes[p.node[i]].children;
    float heading[3] = {0, 0, 0};
    if (!children.empty()) {
      const float speed = std::sqrt(p.vx[i] * p.vx[i] + p.vy[i] * p.vy[i] + p.vz[i] * p.vz[i]);
      if (speed > 0) heading[0] = p.vx[i] / speed, heading[1] = p.vy[i] / speed, heading[2] = p.vz[i] / speed;
    }
    for (int child : children) {
      const CellStep& sub = cellSteps[static_cast<std::size_t>(child)];
      if (!sub.emits) continue;
      // A sub-cell's window is compared with the parent's age, so its begin time counts from the
      // parent's birth and emission stops when the parent dies.
      const double from = std::max<double>(age, sub.begin);
      const double to = std::min<double>(std::min(newAge, life), sub.end);
      if (to <= from) continue;
      float& owed = p.owed[i * n + static_cast<std::size_t>(nodes[static_cast<std::size_t>(child)].slot)];
      owed += static_cast<float>(sub.birthRate * (to - from));
      const auto due = static_cast<int>(owed);
      // Whole births are taken out and the fraction carried: 0.4 owed plus 2.7 gives 3 births and
      // leaves 0.1.
      owed -= static_cast<float>(due);
      // When the queue would pass kMaxParticles, this child's due births are not queued this step.
      if (births.size() + static_cast<std::size_t>(due) > kMaxParticles) continue;
      Birth birth{child, true, p.x[i], p.y[i], p.z[i], p.r[i], p.g[i], p.b[i], p.a[i]};
      birth.scale = p.scale[i];
      birth.dx = heading[0], birth.dy = heading[1], birth.dz = heading[2];
      births.insert(births.end(), static_cast<std::size_t>(due), birth);
    }

    // A particle whose new age reaches its life has already had its last emission in this step and
    // is then dropped.
    keep[i] = newAge < life;  // the dead are dropped
    if (!keep[i] && firstDead == count) firstDead = i;
  }
  // Compacting from the first dead particle leaves the untouched prefix as it is.
  if (firstDead < count) p.compact(keep, firstDead, slotCount);

  const double t0 = simulatedTime();
  ++steps;
  // Top-level emission covers the simulated time span of the step just taken; newborns get a
  // random age within it rather than being moved.
  emitFromLayer(layer, t0, simulatedTime());
  spawnBirths(layer);
}

void EmitterLayer::Simulation::spawnBirths(const EmitterLayer& layer) {
  const std::size_t first = particles.size();
  // Births past kMaxParticles live particles are not spawned.
  const std::size_t room = kMaxParticles > first ? kMaxParticles - first : 0;
  const std::size_t count = std::min(births.size(), room);
  particles.resize(first + count, slotCount);
  std::size_t next = first;
  for (std::size_t k = 0; k < count; ++k) {
    // A failed spawn leaves its slot to the next birth, and the final resize trims the unused
    // tail.
    if (spawn(layer, births[k], next)) ++next;
  }
  particles.resize(next, slotCount);
}

void EmitterLayer::Simulation::emitFromLayer(const EmitterLayer& layer, double t0, double t1) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    Node& node = nodes[i];
    if (node.parent >= 0) continue;
    const CellStep& c = cellSteps[i];
    if (!c.emits) continue;
    const double from = std::max(t0, c.begin), to = std::min(t1, c.end);
    if (to <= from) continue;
    node.owed += c.birthRate * (to - from);
    // Due births are capped at kMaxParticles while owed keeps only the fraction: 2.75 owed gives 2
    // births and leaves 0.75.
    const auto due = static_cast<std::int64_t>(std::min(node.owed, static_cast<double>(kMaxParticles)));
    node.owed -= std::floor(node.owed);
    const float px = static_cast<float>(layer.emitterPosition_.x), py = static_cast<float>(layer.emitterPosition_.y);
    const float pz = static_cast<float>(layer.emitterZPosition_);
    // Top-level births start at the emitter position with a white parent colour, unit scale and no
    // heading; spawn then adds the shape offset.
    for (std::int64_t k = 0; k < due; ++k) births.push_back(Birth{static_cast<int>(i), false, px, py, pz, 1, 1, 1, 1});
  }
}

bool EmitterLayer::Simulation::spawn(const EmitterLayer& layer, const Birth& birth, std::size_t i) {
  const CellStep& c = cellSteps[static_cast<std::size_t>(birth.node)];
  ParticleRandom& rnd = random;
  float x = birth.x, y = birth.y, z = birth.z;
  if (!birth.fromParent) {
    float ox = 0, oy = 0, oz = 0;
    emitterOffset(layer, ox, oy, oz);
    x += ox, y += oy, z += oz;
  }
  const float life = c.lifetime + c.lifetimeRange * rnd.signedUnit();
  // Direction: uniform within the cone around the emission axis.
  const float cosT = 1.0f - rnd.unit() * (1.0f - c.cosHalfRange);
  const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
  const float phi = 2.0f * kPi * rnd.unit();
  const float cp = std::cos(phi), sp = std::sin(phi);
  float dir[3];
  for (int k = 0; k < 3; ++k) dir[k] = c.axis[k] * cosT + sinT * (cp * c.side[k] + sp * c.up[k]);
  // Only sub-cell births carry a heading; a parent standing still leaves the cone on its own axis.
  if (birth.dx != 0 || birth.dy != 0 || birth.dz != 0) turnToHeading(dir, birth);
  const float speed = c.velocity + c.velocityRange * rnd.signedUnit();
  const float scale = (c.scale + c.scaleRange * rnd.signedUnit()) * birth.scale;
  const float spin = c.spin + c.spinRange * rnd.signedUnit();
  float color[4];
  const float parent[4] = {birth.r, birth.g, birth.b, birth.a};
  for (int k = 0; k < 4; ++k) color[k] = clamp01(c.color[k] + c.colorRange[k] * rnd.signedUnit()) * parent[k];
  // Born somewhere within the step just ended, so that fast emitters stream rather than pulse.
  const float age = rnd.unit() * kDt;
  float owed[64];
  const int n = std::min(slotCount, 64);
  // Sub-cell counters start at random fractions, spreading their first births over time.
  for (int k = 0; k < n; ++k) owed[k] = rnd.unit();
  // All random draws are made before this test, so a rejected birth uses as many draws as a kept
  // one; the negated test also rejects a life that is not a number.
  if (!(life > age)) return false;  // dies unborn

  Particles& p = particles;
  p.vx[i] = dir[0] * speed;
  p.vy[i] = dir[1] * speed;
  p.vz[i] = dir[2] * speed;
  p.x[i] = x + p.vx[i] * age;
  p.y[i] = y + p.vy[i] * age;
  p.z[i] = z + p.vz[i] * age;
  p.age[i] = age;
  p.life[i] = life;
  p.scale[i] = scale + c.scaleSpeed * age;
  p.rotation[i] = spin * age;
  p.spin[i] = spin;
  p.r[i] = color[0];
  p.g[i] = color[1];
  p.b[i] = color[2];
  p.a[i] = color[3];
  p.node[i] = static_cast<std::uint16_t>(birth.node);
  for (int k = 0; k < n; ++k) p.owed[i * static_cast<std::size_t>(slotCount) + static_cast<std::size_t>(k)] = owed[k];
  return true;
}

}  // namespace ui
