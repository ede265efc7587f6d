#pragma once
// The fire-sign wallpaper of plug-in Brenquil: on black, a rising fire and a drifting smoke burn
// 100 points above the bottom edge, under a front image (the neon sign) chosen by the preset. A
// touch sets the flame's height; a shake puts the flame out for 1.5 s and relights it in the next
// of five colours.
//
// The emitters are placed once, from the bounds at creation (the view has no layout of its own).
// The view's layer holds, back to front: smokeEmitter, fireEmitter, imageFront's layer. Pictures
// are scrambled assets of the bundle that holds this code.
//
// Main thread only: creation, the principal class's calls, touches and the delayed relight.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/animation/EmitterCell.h"
#include "platform/animation/EmitterLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class FireSignView : public ui::View {
 public:
  // The number of front images; setWallpaperGround maps any other index to image 1.
  static constexpr int kFrontImageCount = 7;
  // The seconds a shake keeps the flame out.
  static constexpr double kRelightDelay = 1.5;

  // initWithFrame: black, both emitters on their creation values (fire birth rate 100, lifetime
  // 50, colour entry 0), no front image, no amount set.
  explicit FireSignView(ui::Rect frame);
  ~FireSignView() override;

  // Shows "firesing_froreground_<n>.data" for n from 1 to 7, else image 1.
  void setWallpaperGround(int n);
  // Flame on (amount 2.0) or off (amount 0.0).
  void setAnimating(bool animating);
  // Flame out at once; 1.5 s later (the view kept alive until then) the next colour and amount 2.0.
  void setShakeEffect();
  // The flame strength (see FireSignRecipe::applyFireAmount).
  void setFireAmount(float amount);
  // Turns the height of one of the event's touches into an amount.
  void controlFireHeight(const ui::Event& event);

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;

  // (bounds x, (bounds height - 568) / 2, 320, 568).
  ui::Rect getWallpaperRect() const;
  // The image of a scrambled asset of this code's bundle, named after the file; nullptr when it
  // is missing or undecodable.
  std::shared_ptr<platform::Image> getImageDataFromName(std::string_view fileName) const;
  // The path of a resource of that bundle: the name as it stands when it ends in "png", else the
  // name with the type "png".
  std::optional<std::string> getImagePathFromName(std::string_view name) const;

  int shakeCount() const { return shakeCount_; }
  const std::shared_ptr<ui::EmitterLayer>& fireEmitter() const { return fireEmitter_; }
  void setFireEmitter(std::shared_ptr<ui::EmitterLayer> layer) { fireEmitter_ = std::move(layer); }
  const std::shared_ptr<ui::EmitterLayer>& smokeEmitter() const { return smokeEmitter_; }
  void setSmokeEmitter(std::shared_ptr<ui::EmitterLayer> layer) { smokeEmitter_ = std::move(layer); }
  const std::shared_ptr<ui::ImageView>& imageFront() const { return imageFront_; }
  void setImageFront(std::shared_ptr<ui::ImageView> view) { imageFront_ = std::move(view); }
  const std::shared_ptr<ui::EmitterCell>& fire() const { return fire_; }
  void setFire(std::shared_ptr<ui::EmitterCell> cell) { fire_ = std::move(cell); }
  const std::shared_ptr<ui::EmitterCell>& smoke() const { return smoke_; }
  void setSmoke(std::shared_ptr<ui::EmitterCell> cell) { smoke_ = std::move(cell); }

  std::string className() const override { return "FireSignView"; }

 private:
  // The relight at the end of a shake effect.
  void relight();

  int shakeCount_ = 0;
  std::shared_ptr<ui::EmitterLayer> fireEmitter_;
  std::shared_ptr<ui::EmitterLayer> smokeEmitter_;
  std::shared_ptr<ui::ImageView> imageFront_;
  std::shared_ptr<ui::EmitterCell> fire_;
  std::shared_ptr<ui::EmitterCell> smoke_;
};
