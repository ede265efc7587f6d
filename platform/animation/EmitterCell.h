#pragma once
// An emitter cell: the recipe of one kind of particle, as Core Animation's emitter cell has it.
// A cell belongs to an emitter layer's `emitterCells` (or to another cell's, as a sub-cell: every
// live particle of the parent cell is then an emitter of the sub-cell, at its current position,
// with the emission angles counted from the direction the parent flies in: a longitude of 0 sends
// the sub-cell's particles straight ahead).
//
// Meaning of the properties (times in seconds, distances in points, angles in radians; a "range"
// gives a uniform random spread of plus or minus that much around the value):
// - birthRate: particles per second, multiplied by the layer's birthRate. Single precision.
// - lifetime, lifetimeRange: how long a particle lives (times the layer's lifetime). Single precision.
// - velocity, velocityRange: initial speed (times the layer's velocity); a negative speed flies
//   against the emission direction.
// - xAcceleration, yAcceleration, zAcceleration: constant acceleration, points per second squared
//   (y grows downward in the layer, so a positive yAcceleration pulls down).
// - emissionLongitude: direction in the x-y plane, from the x axis (a sub-cell: from its parent's
//   heading) towards y; emissionLatitude: angle out of that plane towards z; emissionRange: the
//   full opening angle of the cone around that direction in which particles are sent, uniformly
//   over the cone (2π and more: every direction in space, so that a burst seen flat is a ball).
// - scale, scaleRange, scaleSpeed: size factor of the contents (times the layer's scale), and its
//   change per second. A particle's size in points is its contents' pixel size times the scale,
//   divided by contentsScale (as Core Animation draws an image without a scale of its own). A
//   sub-cell's particles start with their scale multiplied by the emitting parent's at that moment.
// - spin, spinRange: rotation speed, radians per second (times the layer's spin).
// - color with redRange...alphaRange and redSpeed...alphaSpeed: the particle's colour, which
//   multiplies the contents; each component varies by its range at birth and changes by its speed
//   per second, kept within 0...1. A sub-cell's particles start with their colour multiplied by the
//   emitting parent particle's colour at that moment. Ranges and speeds are single precision.
// - contents: the picture of a particle; a cell without contents draws nothing (it may still emit
//   sub-cells).
// - beginTime, duration: the time window in which the cell emits, counted from the birth of the
//   parent particle (for a top-level cell: from the creation of the layer). A duration of 0 means
//   without end.
// - enabled: a disabled cell emits nothing.
//
// Cells are shared objects: an emitter layer reads its cells every step, so a change to a cell
// (directly or through the layer's key paths) reaches a running emitter at once. All access on the
// main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace ui {

class EmitterCell {
 public:
  // A new cell with Core Animation's defaults (`emitterCell`): everything 0 except scale 1,
  // color opaque white, contentsScale 1 and enabled.
  static std::shared_ptr<EmitterCell> emitterCell();
  EmitterCell();
  EmitterCell(const EmitterCell&) = delete;
  EmitterCell& operator=(const EmitterCell&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  float birthRate() const { return birthRate_; }
  void setBirthRate(float rate) { birthRate_ = rate; }
  float lifetime() const { return lifetime_; }
  void setLifetime(float seconds) { lifetime_ = seconds; }
  float lifetimeRange() const { return lifetimeRange_; }
  void setLifetimeRange(float seconds) { lifetimeRange_ = seconds; }

  double velocity() const { return velocity_; }
  void setVelocity(double velocity) { velocity_ = velocity; }
  double velocityRange() const { return velocityRange_; }
  void setVelocityRange(double range) { velocityRange_ = range; }
  double xAcceleration() const { return xAcceleration_; }
  void setXAcceleration(double a) { xAcceleration_ = a; }
  double yAcceleration() const { return yAcceleration_; }
  void setYAcceleration(double a) { yAcceleration_ = a; }
  double zAcceleration() const { return zAcceleration_; }
  void setZAcceleration(double a) { zAcceleration_ = a; }

  double emissionLongitude() const { return emissionLongitude_; }
  void setEmissionLongitude(double radians) { emissionLongitude_ = radians; }
  double emissionLatitude() const { return emissionLatitude_; }
  void setEmissionLatitude(double radians) { emissionLatitude_ = radians; }
  double emissionRange() const { return emissionRange_; }
  void setEmissionRange(double radians) { emissionRange_ = radians; }

  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }
  double scaleRange() const { return scaleRange_; }
  void setScaleRange(double range) { scaleRange_ = range; }
  double scaleSpeed() const { return scaleSpeed_; }
  void setScaleSpeed(double speed) { scaleSpeed_ = speed; }
  double spin() const { return spin_; }
  void setSpin(double radiansPerSecond) { spin_ = radiansPerSecond; }
  double spinRange() const { return spinRange_; }
  void setSpinRange(double range) { spinRange_ = range; }

  platform::Color color() const { return color_; }
  void setColor(platform::Color color) { color_ = color; }
  float redRange() const { return redRange_; }
  void setRedRange(float range) { redRange_ = range; }
  float greenRange() const { return greenRange_; }
  void setGreenRange(float range) { greenRange_ = range; }
  float blueRange() const { return blueRange_; }
  void setBlueRange(float range) { blueRange_ = range; }
  float alphaRange() const { return alphaRange_; }
  void setAlphaRange(float range) { alphaRange_ = range; }
  float redSpeed() const { return redSpeed_; }
  void setRedSpeed(float speed) { redSpeed_ = speed; }
  float greenSpeed() const { return greenSpeed_; }
  void setGreenSpeed(float speed) { greenSpeed_ = speed; }
  float blueSpeed() const { return blueSpeed_; }
  void setBlueSpeed(float speed) { blueSpeed_ = speed; }
  float alphaSpeed() const { return alphaSpeed_; }
  void setAlphaSpeed(float speed) { alphaSpeed_ = speed; }

  const std::shared_ptr<platform::Image>& contents() const { return contents_; }
  void setContents(std::shared_ptr<platform::Image> image) { contents_ = std::move(image); }
  double contentsScale() const { return contentsScale_; }
  void setContentsScale(double scale) { contentsScale_ = scale; }

  double beginTime() const { return beginTime_; }
  void setBeginTime(double seconds) { beginTime_ = seconds; }
  double duration() const { return duration_; }
  void setDuration(double seconds) { duration_ = seconds; }

  const std::vector<std::shared_ptr<EmitterCell>>& emitterCells() const { return emitterCells_; }
  void setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells);
  // The first sub-cell of that name, or nullptr.
  std::shared_ptr<EmitterCell> subCellNamed(std::string_view name) const;

  // Key-value access by property name ("birthRate", "lifetime", "color", ...; not "contents" or
  // "emitterCells"): numbers for numeric properties (stored in the property's precision), a colour
  // value (colorValue) for "color", a bool or number for "enabled", a string for "name".
  // False for an unknown key or a value of the wrong type; nothing is logged here.
  bool setValueForKey(std::string_view key, const platform::Value& value);
  std::optional<platform::Value> valueForKey(std::string_view key) const;

  // A colour as a Value (an array of red, green, blue and alpha reals), as key paths take it, and
  // back (an array of three or four numbers; nullopt otherwise).
  static platform::Value colorValue(platform::Color color);
  static std::optional<platform::Color> colorFromValue(const platform::Value& value);

  // Increases whenever any cell's list of sub-cells changes (emitters then re-read the tree).
  static std::uint64_t treeGeneration();

 private:
  friend struct EmitterCellKeys;  // the table of keys (EmitterCell.cpp)

  std::string name_;
  bool enabled_ = true;
  float birthRate_ = 0, lifetime_ = 0, lifetimeRange_ = 0;
  double velocity_ = 0, velocityRange_ = 0;
  double xAcceleration_ = 0, yAcceleration_ = 0, zAcceleration_ = 0;
  double emissionLongitude_ = 0, emissionLatitude_ = 0, emissionRange_ = 0;
  double scale_ = 1, scaleRange_ = 0, scaleSpeed_ = 0;
  double spin_ = 0, spinRange_ = 0;
  platform::Color color_ = platform::Color::white();
  float redRange_ = 0, greenRange_ = 0, blueRange_ = 0, alphaRange_ = 0;
  float redSpeed_ = 0, greenSpeed_ = 0, blueSpeed_ = 0, alphaSpeed_ = 0;
  std::shared_ptr<platform::Image> contents_;
  double contentsScale_ = 1;
  double beginTime_ = 0, duration_ = 0;
  std::vector<std::shared_ptr<EmitterCell>> emitterCells_;
};

}  // namespace ui
