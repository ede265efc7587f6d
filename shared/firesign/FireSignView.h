#pragma once
// The fire-sign wallpaper: on black, a rising fire and a drifting smoke burn 100 points above the
// bottom edge, under a front image (the neon sign). A touch sets the flame's height; a shake puts
// the flame out for 1.5 s and relights it in the next of five colours.
//
// One renderer serves the plug-in Brenquil (which chooses the sign by its preset and switches the
// flame with its animation) and the application's fire-sign preview (SignFireview, which derives
// from it). What differs between the two is given at creation (Setup): where the pictures come
// from, the smoke's colour at creation and what a pending relight holds.
//
// The emitters are placed once, from the bounds at creation (the view has no layout of its own).
// The view's layer holds, back to front: smokeEmitter, fireEmitter, imageFront's layer.
//
// Timers: each shake effect relights on a timer of its own, so that shakes closer together than
// the 1.5 s each advance the colour; the shake window's end (startShakeEffect) is one timer more.
// All of them stop when the view goes.
//
// Main thread only: creation, the owner's calls, touches and the delayed relights.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/animation/EmitterCell.h"
#include "platform/animation/EmitterLayer.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class FireSignView : public ui::View {
 public:
  // The number of front images; setWallpaperGround maps any other index to image 1.
  static constexpr int kFrontImageCount = 7;
  // The seconds a shake keeps the flame out.
  static constexpr double kRelightDelay = 1.5;
  // The shake window: the seconds after the start of a shake effect in which further shakes do
  // nothing.
  static constexpr double kShakeWindowSeconds = 2.5;
  // The amount the flame burns at when switched on and after a shake.
  static constexpr float kBurningAmount = 2.0f;

  // A scrambled picture by its file name; nullptr when it is missing or undecodable.
  using PictureSource = std::function<std::shared_ptr<platform::Image>(std::string_view fileName)>;

  // What the owner chooses at creation.
  struct Setup {
    // Where getImageDataFromName looks; empty: the bundle that holds this code (the plug-in's).
    PictureSource pictures;
    // The colour-table entry the smoke cell is made with.
    int smokeColorEntry = 0;
    // Whether a pending relight keeps the view until it has run, as the system's block does (the
    // plug-in), or holds it weakly and stops when the view goes (the preview).
    bool relightKeepsView = true;
  };

  // initWithFrame: black, both emitters on their creation values (fire birth rate 100, lifetime
  // 50, colour entry 0), no front image, no amount set.
  explicit FireSignView(ui::Rect frame);
  FireSignView(ui::Rect frame, Setup setup);
  ~FireSignView() override;

  // Shows "firesing_froreground_<n>.data" for n from 1 to 7, else image 1.
  void setWallpaperGround(int n);
  // Flame on (amount 2.0) or off (amount 0.0).
  void setAnimating(bool animating);
  // Flame out at once; 1.5 s later the next colour and amount 2.0. Every call relights once.
  void setShakeEffect();
  // What a shake that opens the shake window runs: setShakeEffect, and 2.5 s later `windowEnded`,
  // which closes the window. What windowEnded captures is what the window holds until then.
  void startShakeEffect(std::function<void()> windowEnded);
  // The flame strength (see FireSignRecipe::applyFireAmount).
  void setFireAmount(float amount);
  // Turns the height of one of the event's touches into an amount.
  void controlFireHeight(const ui::Event& event);

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;

  // (bounds x, (bounds height - 568) / 2, 320, 568).
  ui::Rect getWallpaperRect() const;
  // The image of a scrambled asset of the picture source, named after the file; nullptr when it
  // is missing or undecodable.
  std::shared_ptr<platform::Image> getImageDataFromName(std::string_view fileName) const;
  // The path of a resource of the bundle that holds this code: the name as it stands when it ends
  // in "png", else the name with the type "png".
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

  PictureSource pictures_;
  bool relightKeepsView_ = true;
  int shakeCount_ = 0;
  std::shared_ptr<ui::EmitterLayer> fireEmitter_;
  std::shared_ptr<ui::EmitterLayer> smokeEmitter_;
  std::shared_ptr<ui::ImageView> imageFront_;
  std::shared_ptr<ui::EmitterCell> fire_;
  std::shared_ptr<ui::EmitterCell> smoke_;
  // The relights of the shake effects under way, oldest first (each ends 1.5 s after its start,
  // so they run in this order); they stop when the view goes.
  std::deque<platform::dispatch::OwnedTimer> relights_;
  platform::dispatch::OwnedTimer shakeWindow_;  // the shake window's end; stops when the view goes
};
