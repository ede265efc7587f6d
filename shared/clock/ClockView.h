#pragma once
// The clock plug-in's view: a sprite view presenting one MyScene the size of the main screen
// (not of the view), stretched to the view (the default scale mode), with an orange scene colour
// wherever the background picture does not reach. The principal class drives the clock through
// `scene()`: postLoadWallpaperElements, resetTime and removeTimeIndex.
//
// Main thread only.

#include <memory>
#include <string>

#include "platform/sprite/SpriteView.h"
#include "shared/clock/MyScene.h"

class ClockView : public sprite::SpriteView {
 public:
  // initWithFrame:
  explicit ClockView(ui::Rect frame);
  ~ClockView() override;

  // The scene this view presents (hides the sprite view's scene() with its own class).
  const std::shared_ptr<MyScene>& scene() const { return scene_; }

  // The flag stays false: its setter ignores the argument, as the original's does.
  bool isShakeDetectable() const { return isShakeDetectable_; }
  void setIsShakeDetectable(bool) {}

  // An alert with that title and message and the one button "确  定" (nothing calls it).
  void showAlertViewWithAlertTitle(const std::string& title, const std::string& text) const;

  std::string className() const override { return "ClockView"; }

 private:
  std::shared_ptr<MyScene> scene_;  // owned, with the sprite view, which presents it
  bool isShakeDetectable_ = false;
};
