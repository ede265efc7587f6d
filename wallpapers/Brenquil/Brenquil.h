#pragma once
// The principal class of the Brenquil plug-in (the fire sign): a black view hosting one FireSignView
// (HostingWallpaperView). Presets choose the sign; animation lights the flame and opens shake
// detection. A shake puts the flame out and relights it in the next colour; shakes within 2.5 s of
// it do nothing.
//
// Made by create() (initWithFrame:), which arms the shake detection once the object is shared.
// Main thread only, but for the shake detector's sample queue.

#include <memory>
#include <string>

#include "shared/firesign/FireSignView.h"
#include "wallpapers/Common/HostingWallpaperView.h"
#include "wallpapers/Common/PrincipalClass.h"

struct BrenquilDescription {
  static constexpr const char* kClassName = "Brenquil";
  static constexpr const char* kThumbnailStem = "firesignthumb";
  static constexpr int kPresetCount = 7;
};

class Brenquil final : public HostingWallpaperView<FireSignView>,
                       public PrincipalClass::IndexedPresets<BrenquilDescription> {
 public:
  // initWithFrame:.
  static std::shared_ptr<Brenquil> create(ui::Rect frame) { return PrincipalClass::make<Brenquil>(frame); }
  explicit Brenquil(ui::Rect frame) : HostingWallpaperView(frame) {}  // use create()

  // The shake effects: the flame out and recoloured, the window closed 2.5 s later
  // (FireSignView::startShakeEffect); a shake inside the window does nothing.
  void shakeStartEffect() override;
  void interuptShakeEffect() override {}

  const std::shared_ptr<FireSignView>& fireSignView() const { return renderer(); }
  void setFireSignView(std::shared_ptr<FireSignView> view) { setRenderer(std::move(view)); }
  std::string className() const override { return kClassName; }
};
