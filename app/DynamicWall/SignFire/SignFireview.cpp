#include "app/DynamicWall/SignFire/SignFireview.h"

#include "app/Common/MainBundleAssets.h"
#include "platform/ui/ImageView.h"
#include "wallpapers/Brenquil/FireSignRecipe.h"
#include "wallpapers/Common/PluginResources.h"

namespace {

// Indices past the ends of the lists: each layer and the front image go on top.
constexpr std::size_t kSmokeLayerIndex = 10;
constexpr std::size_t kFireLayerIndex = 8;
constexpr std::size_t kFrontViewIndex = 16;

}  // namespace

std::shared_ptr<SignFireview> SignFireview::create(ui::Rect frame) {
  auto view = std::make_shared<SignFireview>(frame);
  view->AddShakeToActive();
  return view;
}

SignFireview::SignFireview(ui::Rect frame) : View(frame) {
  setBackgroundColor(ui::Color::black());
  const double width = layer().bounds().width();
  const double height = layer().bounds().height();

  fireEmitter_ = ui::EmitterLayer::layer();
  smokeEmitter_ = ui::EmitterLayer::layer();
  FireSignRecipe::setUpFireEmitter(*fireEmitter_, width, height);
  FireSignRecipe::setUpSmokeEmitter(*smokeEmitter_, width, height);

  const auto colors = FireSignRecipe::colorTable();
  fire_ = FireSignRecipe::makeFireCell(getImageDataFromName("Fire.data"), colors[0]);
  smoke_ = FireSignRecipe::makeSmokeCell(getImageDataFromName("Smoke.data"), colors[1]);
  smokeEmitter_->setEmitterCells({smoke_});
  fireEmitter_->setEmitterCells({fire_});
  layer().insertSublayer(smokeEmitter_, kSmokeLayerIndex);
  layer().insertSublayer(fireEmitter_, kFireLayerIndex);

  // The sign; kept only as a subview.
  auto front = std::make_shared<ui::ImageView>(getWallpaperRect());
  front->setImage(getImageDataFromName(kFrontImageName));
  insertSubview(std::move(front), kFrontViewIndex);

  setFireAmount(kBurningAmount);
}

SignFireview::~SignFireview() = default;

std::weak_ptr<SignFireview> SignFireview::weakSelf() {
  return std::static_pointer_cast<SignFireview>(shared_from_this());
}

void SignFireview::setFireAmount(float amount) {
  FireSignRecipe::applyFireAmount(*fireEmitter_, *smokeEmitter_, amount, shakeCount_);
}

void SignFireview::controlFireHeight(const ui::Event& event) {
  if (const auto amount = FireSignRecipe::amountForTouches(event, *this)) setFireAmount(*amount);
}

void SignFireview::touchesBegan(const ui::TouchSet&, const ui::Event& event) { controlFireHeight(event); }

void SignFireview::touchesMoved(const ui::TouchSet&, const ui::Event& event) { controlFireHeight(event); }

void SignFireview::setShakeEffect() {
  setFireAmount(0);
  relightTimer_.start(kRelightDelay, [weak = weakSelf()] {
    if (const auto self = weak.lock()) self->relight();
  });
}

void SignFireview::relight() {
  ++shakeCount_;
  FireSignRecipe::recolor(fire_.get(), smoke_.get(), shakeCount_);
  setFireAmount(kBurningAmount);
}

void SignFireview::AddShakeToActive() {
  shakeDetector_.AddShakeToActive(std::static_pointer_cast<SignFireview>(shared_from_this()));
  shakeDetector_.setIsShakeDetectable(true);  // armed from creation on: nothing switches the preview
}

void SignFireview::shakeStartEffect() {
  setShakeEffect();
  windowTimer_.start(kShakeWindowSeconds, [weak = weakSelf()] {
    const auto self = weak.lock();
    if (self && self->shakeDetector_.isShaking()) self->shakeDetector_.setIsShaking(false);
  });
}

ui::Rect SignFireview::getWallpaperRect() const { return PluginResources::wallpaperRect(bounds()); }

std::shared_ptr<platform::Image> SignFireview::getImageDataFromName(std::string_view fileName) const {
  return MainBundleAssets::imageFromName(fileName);
}
