#pragma once
// The wallpaper the viewer shows, made and driven as a plug-in's principal class drives it: the
// renderer view with the preset applied and the animation on; a shake runs the plug-in's effect
// (fireworks: the burst, FireworkBurst; fire sign: the flame effect with its shake window,
// FireSignView::startShakeEffect; the clock has none here, its chime being the plug-in's).

#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "shared/fireworks/FireworkBurst.h"

class ClockView;
class FireworkView;
class FireSignView;

struct WallpaperChoice {
  enum class Kind { Fireworks, FireSign, Clock } kind = Kind::Fireworks;
  int theme = 1;   // fireworks: 1 (Halvenor's pictures) or 2 (Murdelle's)
  int preset = 1;  // the preset index given to setWallpaperGround (the clock: postLoadWallpaperElements)
};

class WallpaperHost : public std::enable_shared_from_this<WallpaperHost> {
 public:
  WallpaperHost(const WallpaperChoice& choice, ui::Rect frame);

  // The renderer view.
  const std::shared_ptr<ui::View>& view() const { return view_; }
  // Starts a shake effect unless one is running.
  void shake();
  // Live particles of the wallpaper's emitters now.
  std::size_t particleCount() const;
  std::string description() const;

 private:
  WallpaperChoice choice_;
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<FireworkView> fireworks_;
  std::shared_ptr<FireSignView> fireSign_;
  std::shared_ptr<ClockView> clock_;
  FireworkBurst burst_;
  bool isShaking_ = false;
};
