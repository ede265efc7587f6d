/*
 * Builds the preview fire sign: a FireSignView set up with main-bundle pictures and smoke colour
 * entry 1, given its front image and a fixed flame amount. Its own shake detector is armed by
 * create() once the view is owned.
 */
#include "app/DynamicWall/SignFire/SignFireview.h"

#include "app/Common/MainBundleAssets.h"
#include "platform/foundation/SharedSelf.h"

namespace {

FireSignView::Setup previewSetup() {
  FireSignView::Setup setup;
  setup.pictures = MainBundleAssets::imageFromName;
  setup.smokeColorEntry = 1;
  setup.relightKeepsView = false;
  return setup;
}

}  // namespace

std::shared_ptr<SignFireview> SignFireview::create(ui::Rect frame) {
  auto view = std::make_shared<SignFireview>(frame);
  // Armed only after make_shared, so the weak reference the detector keeps can point to a shared
  // owner.
  view->AddShakeToActive();
  return view;
}

SignFireview::SignFireview(ui::Rect frame) : FireSignView(frame, previewSetup()) {
  // The sign; the preview never changes it.
  imageFront()->setImage(getImageDataFromName(kFrontImageName));
  setFireAmount(kBurningAmount);
}

void SignFireview::AddShakeToActive() {
  shakeDetector_.AddShakeToActive(platform::weakSelf(*this));
  shakeDetector_.setIsShakeDetectable(true);  // armed from creation on: nothing switches the preview
}

void SignFireview::shakeStartEffect() {
  startShakeEffect([weak = platform::weakSelf(*this)] {
    const auto self = weak.lock();
    // The view is held only weakly. When the effect ends, this clears the detector's shaking flag,
    // which ends the window in which further shakes are ignored.
    if (self && self->shakeDetector_.isShaking()) self->shakeDetector_.setIsShaking(false);
  });
}
