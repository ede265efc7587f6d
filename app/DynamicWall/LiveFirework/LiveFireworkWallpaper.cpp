/*
 * Builds the demo screen's fireworks view straight into its own layer: a full-bounds background
 * picture, the FireworkRecipe emitter at the bottom centre, then a full-bounds foreground picture.
 * create() constructs the view and then arms shake detection. A shake runs the FireworkBurst,
 * whose rate steps feed setShakeEffect and whose last step clears the detector's shaking flag.
 * setBackgroundWallpaperType swaps only the two pictures. layoutSubviews keeps the emitter at the
 * bottom centre when the bounds change.
 */
#include "app/DynamicWall/LiveFirework/LiveFireworkWallpaper.h"

#include "app/Common/MainBundleAssets.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/springboard/ProceduralWallpaper.h"
#include "shared/fireworks/FireworkRecipe.h"
#include "shared/tables/CreativeWallpapers.h"

namespace {

// Indices past the ends of the sublayer list: each layer goes on top of those before it.
constexpr std::size_t kBackgroundLayerIndex = 8;
constexpr std::size_t kEmitterLayerIndex = 16;
constexpr std::size_t kForegroundLayerIndex = 32;
constexpr float kRunningRate = 1.0f;

}  // namespace

std::shared_ptr<LiveFireworkWallpaper> LiveFireworkWallpaper::create(ui::Rect frame) {
  auto view = std::make_shared<LiveFireworkWallpaper>(frame);
  // Done here rather than in the constructor, because the detector is handed platform::sharedSelf
  // of the view, which needs the make_shared above to have returned.
  view->AddShakeToActive();
  return view;
}

LiveFireworkWallpaper::LiveFireworkWallpaper(ui::Rect frame) : View(frame) {
  backgroundView_ = std::make_shared<ui::ImageView>(bounds());
  layer().insertSublayer(backgroundView_->layerPointer(), kBackgroundLayerIndex);

  const auto spark = getImageDataFromName("spark.data");
  const auto cells = FireworkRecipe::makeCells(spark, FireworkRecipe::kPreviewRocketColorRange);
  emitterLayer_ = FireworkRecipe::makeEmitterLayer(cells, kRunningRate);
  // The emitter starts at the bottom centre of the first bounds, for example (160, 480) for a 320
  // x 480 frame; layoutSubviews moves it when the bounds change later.
  emitterLayer_->setEmitterPosition({bounds().width() * 0.5, bounds().height()});
  layer().insertSublayer(emitterLayer_, kEmitterLayerIndex);

  foregroundView_ = std::make_shared<ui::ImageView>(bounds());
  layer().insertSublayer(foregroundView_->layerPointer(), kForegroundLayerIndex);
}

void LiveFireworkWallpaper::setBackgroundWallpaperType(std::string_view identifier) {
  const char* background = nullptr;
  const char* foreground = nullptr;
  if (identifier == CreativeWallpapers::kFireworksFirstTheme) {
    background = "firework_cb_5_2.jpg", foreground = "firework_cb_5_1.data";
  } else if (identifier == CreativeWallpapers::kFireworksSecondTheme) {
    background = "firework_cti_2_2.jpg", foreground = "firework_cti_2_1.data";
  } else {
    return;
  }
  backgroundView_->setImage(getImageDataFromName(background));
  foregroundView_->setImage(getImageDataFromName(foreground));
}

void LiveFireworkWallpaper::layoutSubviews() {
  View::layoutSubviews();
  const ui::Rect b = bounds();
  emitterLayer_->setEmitterPosition({b.width() * 0.5, b.height()});
}

// This and setAnimating write the same birth rate, so the last writer wins: setAnimating(false)
// during a burst is undone by the burst's next rate step.
void LiveFireworkWallpaper::setShakeEffect(double factor) { emitterLayer_->setBirthRate(static_cast<float>(factor)); }

void LiveFireworkWallpaper::setAnimating(bool animating) { emitterLayer_->setBirthRate(animating ? 1.0f : 0.0f); }

std::shared_ptr<platform::Image> LiveFireworkWallpaper::getImageDataFromName(std::string_view fileName) const {
  return MainBundleAssets::imageFromName(fileName);
}

std::optional<std::string> LiveFireworkWallpaper::getImagePathFromName(std::string_view name) const {
  return MainBundleAssets::pathFromName(name);
}

platform::Value LiveFireworkWallpaper::presetWallpaperOptions() {
  return platform::Value(platform::Array{platform::Value(
      platform::Dictionary{{springboard::kThumbnailNameKey, "magic-wallpaper1"}, {"info", "1"}})});
}

void LiveFireworkWallpaper::AddShakeToActive() {
  shakeDetector_.AddShakeToActive(platform::sharedSelf(*this));
  shakeDetector_.setIsShakeDetectable(true);  // armed from creation on: nothing switches the preview
}

void LiveFireworkWallpaper::shakeStartEffect() {
  // The burst's steps hold the view only weakly: a burst under way stops when the view goes.
  const auto weak = platform::weakSelf(*this);
  // The first callback takes each rate step. The second clears the detector's shaking flag, so the
  // next shake can start a burst again.
  burst_.start(
      [weak](double rate) {
        if (const auto self = weak.lock()) self->setShakeEffect(rate);
      },
      [weak] {
        const auto self = weak.lock();
        if (self && self->shakeDetector_.isShaking()) self->shakeDetector_.setIsShaking(false);
      });
}
