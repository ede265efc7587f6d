#pragma once
// The clock plug-in's scene: the analog clock (AnalogClockScene) in one of three layouts, chosen by
// the preset, built and set going by postLoadWallpaperElements, stopped by removeTimeIndex and
// restarted by resetTime, as the principal class drives it.
//
// Layouts (clock centre in scene points, y up; the ratio scales the hands and cap; the y is 44
// points lower on an iPhone 4S, whose 480-point scene shows the 568-point background cut at both
// ends, so the centre stays at the same place of the background):
//   1: (160, 249), 430/820, "tovarinebg1.data"
//   2: (160, 271), 576/820, "tovarinebg2.data"
//   3: (196, 279), 180/820, "tovarinebg3.data"
// The background is 320 by 568 points at the centre of the scene.
//
// States: created (no sprites), running (background, three running hands, cap), stopped
// (background and cap). A preset outside 1 to 3 removes the hands and keeps the rest; a preset of
// 1 to 3 replaces the background and cap of an earlier one; resetTime before any preset of 1 to 3
// builds nothing. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shared/clock/AnalogClockScene.h"

class MyScene : public AnalogClockScene {
 public:
  struct Layout {
    double postionX, postionY, ratio;
    const char* backgroundName;
  };
  // The layout of a preset index on this device, or nullopt outside 1 to 3.
  static std::optional<Layout> layoutForIndex(int index);
  static constexpr sprite::Size kBackgroundSize{320, 568};

  // sceneWithSize: (initWithSize:)
  static std::shared_ptr<MyScene> sceneWithSize(sprite::Size size);
  explicit MyScene(sprite::Size size);

  // The layout values: 0 (and no background name) until the first preset of 1 to 3.
  double postionX() const { return postionX_; }
  void setPostionX(double x) { postionX_ = x; }
  double ratio() const { return ratio_; }
  void setRatio(double ratio) { ratio_ = ratio; }
  const std::string& backgroundName() const { return backgroundName_; }
  void setBackgroundName(std::string name) { backgroundName_ = std::move(name); }

  // Removes the hands; for an index of 1 to 3 sets its layout, makes the five sprites (in place of
  // an earlier background and cap) and sets the hands going from the local time.
  void postLoadWallpaperElements(int index);
  // Restart: with the hands running only notes the time in lastUpdateTime; with them removed makes
  // them anew from the current layout and sets them to the time now.
  void resetTime();
  // Stops and removes the three hands; the background and cap stay.
  void removeTimeIndex();
  // New hands from the current layout, inserted at child indices 1, 2 and 3.
  void resetTimePointers();

  // The plug-in bundle's scrambled picture of that file name.
  std::shared_ptr<platform::Image> getImageDataFromName(std::string_view fileName) const override;
  // The plug-in bundle's path of the resource of that name with an empty type (nothing calls it).
  std::optional<std::string> getImagePathFromName(std::string_view name) const;

 protected:
  std::string backgroundAssetName() const override { return backgroundName_; }
  sprite::Size backgroundSize() const override { return kBackgroundSize; }

 private:
  std::string backgroundName_;
};
