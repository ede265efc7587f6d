#pragma once
// The analog clock scene that the clock plug-in Tovarine and the application's clock preview share
// (both compile this file; each derives its own MyScene): a background picture, the hour, minute
// and second hands and a centre cap, each a sprite of a scrambled picture. When the hands are made
// they are turned at once to the local time and then kept turning by repeat-forever rotations (one
// turn a minute, an hour, twelve hours); nothing reads the time again while they run and the scene
// has no per-frame work of its own.
//
// Drawing order by child index: background 0, hour 1, minute 2, second 3, cap 4. A hand picture
// shows its hand pointing to 12 and turns about its centre, which lies at the clock centre.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/sprite/Scene.h"
#include "platform/sprite/SpriteNode.h"

class AnalogClockScene : public sprite::Scene {
 public:
  // The pictures of the hands and the cap.
  static constexpr const char* kHourHandName = "BB1-hour.data";
  static constexpr const char* kMinuteHandName = "BB1-min.data";
  static constexpr const char* kSecondHandName = "BB1-second.data";
  static constexpr const char* kCenterCapName = "BB1-center.data";
  // Sizes in units of the ratio: each hand 22 by 210, the cap 4 by 4.
  static constexpr double kHandWidth = 22, kHandHeight = 210, kCapSide = 4;

  ~AnalogClockScene() override;

  // The local time value: absolute time now plus the system zone's offset from GMT at that instant.
  // Its remainders by 60, 3600 and 86400 are the seconds within the local minute, hour and day.
  static double currentLocalizedTime();
  // The hand angles in radians (negative turns clockwise) for a number of seconds, in the
  // original's precision: whole seconds plus the ceiling of the fraction times 100/60 (single
  // precision), times -2*pi/60; the minute angle is that over 60, the hour angle that over 720.
  static double secoundIndexAngelFromTimeDiff(double seconds);
  static double minuteIndexAngelFromTimeDiff(double seconds);
  static double hourIndexAngelFromTimeDiff(double seconds);
  // The angles for a local time value: of its remainder by 60, 3600 and 86400 (a whole day, so an
  // afternoon hour gives the morning angle less 2*pi, the same place).
  static double currentAngleInRadiansForSecoundsIndex(double localTime);
  static double currentAngleInRadiansForMinuteIndex(double localTime);
  static double currentAngleInRadiansForHourIndex(double localTime);

  // The layout: the clock centre (scene points, y up) and the scale of the hands and cap.
  double postionY() const { return postionY_; }
  void setPostionY(double y) { postionY_ = y; }
  // The local time value of the last restart request that found the hands running; 0 at first.
  double lastUpdateTime() const { return lastUpdateTime_; }
  void setLastUpdateTime(double time) { lastUpdateTime_ = time; }

  // The sprites (null until made).
  const std::shared_ptr<sprite::SpriteNode>& backgroundIndex() const { return backgroundIndex_; }
  const std::shared_ptr<sprite::SpriteNode>& hourIndex() const { return hourIndex_; }
  const std::shared_ptr<sprite::SpriteNode>& minuteIndex() const { return minuteIndex_; }
  const std::shared_ptr<sprite::SpriteNode>& secoundIndex() const { return secoundIndex_; }
  const std::shared_ptr<sprite::SpriteNode>& topIndex() const { return topIndex_; }

  // Makes all five sprites from the current layout and inserts them at child indices 0 to 4.
  void setupIndexes();
  // Starts the repeat-forever rotations of the three hands.
  void setupIndexActionsThatWillRunForever();
  // Turns each hand at once by its angle for the local time value (the hands are new, unturned).
  void moveIndexesToCurrentTime(double localTime);
  // rectOfSize:withImage: a sprite of the named picture at that size, anchored at its centre, at
  // the clock centre. A picture that fails to load gives a sprite that draws nothing.
  std::shared_ptr<sprite::SpriteNode> rectOfSize(sprite::Size size, std::string_view imageName) const;
  // getImageDataFromName: the scrambled picture of that file name from the deliverable's bundle;
  // nullptr when it is missing or undecodable.
  virtual std::shared_ptr<platform::Image> getImageDataFromName(std::string_view fileName) const = 0;

  // Kept from the original though nothing calls them: a drawn dial of 60 ticks, a clear disc on
  // the second hand, a disc picture, and a plain colour sprite at the clock centre.
  void setupClockFace();
  void setupSecoundIndexCircles();
  static std::shared_ptr<platform::Image> circleImageWithRadius(unsigned radius, platform::Color color);
  std::shared_ptr<sprite::SpriteNode> rectOfSizeWithBackgroundColor(sprite::Size size, platform::Color color) const;

 protected:
  // initWithSize: the background colour white 0.93, no sprites.
  explicit AnalogClockScene(sprite::Size size);

  // The clock centre's y for a base value: 44 points lower on an iPhone 4S (its 480-point screen
  // shows the 568-point background cut at both ends), in single precision.
  static double postionYForDevice(double base);
  // The scale of the hands and cap for a size in picture units out of 820, in single precision.
  static double ratioOf(double units);

  // The background's picture and size.
  virtual std::string backgroundAssetName() const = 0;
  virtual sprite::Size backgroundSize() const = 0;

  // New hour, minute and second hands from the current layout, not yet in the scene.
  void makeTimePointers();
  // Stops a sprite's actions, takes it out of the scene and clears the pointer.
  static void discard(std::shared_ptr<sprite::SpriteNode>& sprite);

  double postionX_ = 0;
  double postionY_ = 0;
  double ratio_ = 0;
  double lastUpdateTime_ = 0;
  // The sprites, shared with the scene's list of children while they are in it.
  std::shared_ptr<sprite::SpriteNode> backgroundIndex_;
  std::shared_ptr<sprite::SpriteNode> minuteIndex_;
  std::shared_ptr<sprite::SpriteNode> hourIndex_;
  std::shared_ptr<sprite::SpriteNode> secoundIndex_;
  std::shared_ptr<sprite::SpriteNode> topIndex_;
};
