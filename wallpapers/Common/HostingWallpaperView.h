#pragma once
// A principal class that hosts one renderer as its only subview: the wallpaper view is black, the
// renderer is made with the frame the wallpaper was given, takes the preset's "index" through
// setWallpaperGround and the animation switch through setAnimating (after shake detection has been
// opened or closed). Brenquil (FireSignView) and the fireworks (FireworkView) are such classes; they
// add their shake effect.

#include <memory>
#include <utility>

#include "wallpapers/Common/PrincipalClass.h"
#include "wallpapers/Common/ProceduralWallpaperView.h"

template <class Renderer>
class HostingWallpaperView : public ProceduralWallpaperView {
 public:
  ~HostingWallpaperView() override {
    if (renderer_) {
      renderer_->removeFromSuperview();
      renderer_.reset();
    }
  }

  // Opens or closes shake detection, then switches the renderer.
  void setAnimating(bool animating) override {
    shakeDetector().setIsShakeDetectable(animating);
    if (renderer_) renderer_->setAnimating(animating);
  }
  // The preset's "index" to setWallpaperGround (0 when missing).
  void setWallpaperOptions(const platform::Value& options) override {
    if (renderer_) renderer_->setWallpaperGround(PrincipalClass::indexOption(options));
  }

 protected:
  // The renderer is made as Renderer(frame, arguments...).
  template <class... Arguments>
  explicit HostingWallpaperView(ui::Rect frame, Arguments&&... arguments) : ProceduralWallpaperView(frame) {
    setBackgroundColor(ui::Color::black());
    renderer_ = std::make_shared<Renderer>(frame, std::forward<Arguments>(arguments)...);
    addSubview(renderer_);
  }

  const std::shared_ptr<Renderer>& renderer() const { return renderer_; }
  void setRenderer(std::shared_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }

 private:
  std::shared_ptr<Renderer> renderer_;  // owned (also our only subview)
};
