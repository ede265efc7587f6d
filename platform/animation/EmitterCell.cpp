/*
 * Key-value access and sub-cell bookkeeping for emitter cells. Numeric keys go through one table
 * of member pointers (EmitterCellKeys), so setValueForKey and valueForKey read and write the same
 * fields by name; "color", "enabled" and "name" are handled by hand once the table misses. A
 * process-wide counter, bumped by every setEmitterCells, lets emitters see that some cell tree
 * changed without walking it.
 */
#include "platform/animation/EmitterCell.h"

#include <atomic>
#include <cmath>

namespace ui {

namespace {

// One counter for all cells; it starts at 1 and only grows, so a reader holding an older value
// knows a list of sub-cells was replaced since.
std::atomic<std::uint64_t> treeGenerationCounter{1};

// How a key maps onto a member, by the member's precision.
enum class Kind { Float, Double };

// One table row: only the member pointer matching `kind` is set, the other is nullptr and must not
// be dereferenced.
struct NumericKey {
  std::string_view name;
  Kind kind;
  float EmitterCell::*floatMember;
  double EmitterCell::*doubleMember;
};

}  // namespace

std::shared_ptr<EmitterCell> EmitterCell::emitterCell() { return std::make_shared<EmitterCell>(); }

EmitterCell::EmitterCell() = default;

void EmitterCell::setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells) {
  emitterCells_ = std::move(cells);
  // Bumped on every call, even when the new list equals the old, so each call makes emitters
  // re-read the tree.
  treeGenerationCounter.fetch_add(1, std::memory_order_relaxed);
}

// Looks only at direct sub-cells, not deeper, and skips null entries.
std::shared_ptr<EmitterCell> EmitterCell::subCellNamed(std::string_view name) const {
  for (const auto& cell : emitterCells_) {
    if (cell && cell->name() == name) return cell;
  }
  return nullptr;
}

std::uint64_t EmitterCell::treeGeneration() { return treeGenerationCounter.load(std::memory_order_relaxed); }

// The numeric properties by key, with pointers to the members they live in.
struct EmitterCellKeys {
  using Cell = EmitterCell;
  // Built once on first call; a key absent here falls through to the hand-written cases, so a new
  // numeric property needs only a row here.
  static const std::vector<NumericKey>& numeric() {
    static const std::vector<NumericKey> keys = {
        {"birthRate", Kind::Float, &Cell::birthRate_, nullptr},
        {"lifetime", Kind::Float, &Cell::lifetime_, nullptr},
        {"lifetimeRange", Kind::Float, &Cell::lifetimeRange_, nullptr},
        {"velocity", Kind::Double, nullptr, &Cell::velocity_},
        {"velocityRange", Kind::Double, nullptr, &Cell::velocityRange_},
        {"xAcceleration", Kind::Double, nullptr, &Cell::xAcceleration_},
        {"yAcceleration", Kind::Double, nullptr, &Cell::yAcceleration_},
        {"zAcceleration", Kind::Double, nullptr, &Cell::zAcceleration_},
        {"emissionLongitude", Kind::Double, nullptr, &Cell::emissionLongitude_},
        {"emissionLatitude", Kind::Double, nullptr, &Cell::emissionLatitude_},
        {"emissionRange", Kind::Double, nullptr, &Cell::emissionRange_},
        {"scale", Kind::Double, nullptr, &Cell::scale_},
        {"scaleRange", Kind::Double, nullptr, &Cell::scaleRange_},
        {"scaleSpeed", Kind::Double, nullptr, &Cell::scaleSpeed_},
        {"spin", Kind::Double, nullptr, &Cell::spin_},
        {"spinRange", Kind::Double, nullptr, &Cell::spinRange_},
        {"redRange", Kind::Float, &Cell::redRange_, nullptr},
        {"greenRange", Kind::Float, &Cell::greenRange_, nullptr},
        {"blueRange", Kind::Float, &Cell::blueRange_, nullptr},
        {"alphaRange", Kind::Float, &Cell::alphaRange_, nullptr},
        {"redSpeed", Kind::Float, &Cell::redSpeed_, nullptr},
        {"greenSpeed", Kind::Float, &Cell::greenSpeed_, nullptr},
        {"blueSpeed", Kind::Float, &Cell::blueSpeed_, nullptr},
        {"alphaSpeed", Kind::Float, &Cell::alphaSpeed_, nullptr},
        {"contentsScale", Kind::Double, nullptr, &Cell::contentsScale_},
        {"beginTime", Kind::Double, nullptr, &Cell::beginTime_},
        {"duration", Kind::Double, nullptr, &Cell::duration_},
    };
    return keys;
  }

  // Linear scan of the 27 rows; the returned pointer points into the static table and stays valid
  // for the program's life.
  static const NumericKey* find(std::string_view key) {
    for (const NumericKey& entry : numeric()) {
      if (entry.name == key) return &entry;
    }
    return nullptr;
  }
};

bool EmitterCell::setValueForKey(std::string_view key, const platform::Value& value) {
  if (const NumericKey* entry = EmitterCellKeys::find(key)) {
    // Any value real() accepts is stored; no range check is made here.
    const std::optional<double> number = value.real();
    if (!number) return false;
    if (entry->kind == Kind::Float) {
      // Narrowed to float: setting 0.1 stores 0.100000001490116..., and valueForKey then returns
      // that widened value, not 0.1.
      this->*(entry->floatMember) = static_cast<float>(*number);
    } else {
      this->*(entry->doubleMember) = *number;
    }
    return true;
  }
  if (key == "color") {
    const std::optional<platform::Color> color = colorFromValue(value);
    if (!color) return false;
    color_ = *color;
    return true;
  }
  if (key == "enabled") {
    const std::optional<bool> flag = value.boolean();
    if (!flag) return false;
    enabled_ = *flag;
    return true;
  }
  if (key == "name") {
    const std::string* text = value.string();
    if (!text) return false;
    name_ = *text;
    return true;
  }
  // Unknown keys, including "contents" and "emitterCells", fail without touching the cell.
  return false;
}

std::optional<platform::Value> EmitterCell::valueForKey(std::string_view key) const {
  if (const NumericKey* entry = EmitterCellKeys::find(key)) {
    // Float members are widened to double so every numeric key answers with a real Value.
    if (entry->kind == Kind::Float) return platform::Value(static_cast<double>(this->*(entry->floatMember)));
    return platform::Value(this->*(entry->doubleMember));
  }
  if (key == "color") return colorValue(color_);
  if (key == "enabled") return platform::Value(enabled_);
  if (key == "name") return platform::Value(name_);
  return std::nullopt;
}

platform::Value EmitterCell::colorValue(platform::Color color) {
  // Same r, g, b, a order that colorFromValue reads, so a value read can be set back unchanged.
  return platform::Value(platform::Array{color.r, color.g, color.b, color.a});
}

std::optional<platform::Color> EmitterCell::colorFromValue(const platform::Value& value) {
  const platform::Array* components = value.array();
  // Three components mean opaque: [1, 0.5, 0] leaves alpha at its default 1. A non-numeric or
  // non-finite component rejects the whole value, so no partial colour is returned.
  if (!components || (components->size() != 3 && components->size() != 4)) return std::nullopt;
  double c[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < components->size(); ++i) {
    const std::optional<double> number = (*components)[i].real();
    if (!number || !std::isfinite(*number)) return std::nullopt;
    c[i] = *number;
  }
  return platform::Color(c[0], c[1], c[2], c[3]);
}

}  // namespace ui
