/*
 * Builds the fire-sign layers once in the constructor and afterwards only retunes them.
 * setAnimating, touches and relights all pass through setFireAmount, which hands the amount and
 * shakeCount_ to FireSignRecipe::applyFireAmount. A shake puts the flame out and appends its own
 * relight timer to relights_. When that timer fires, relight drops the oldest timer, advances
 * shakeCount_, recolours both cells and restores kBurningAmount. The picture source chosen at
 * creation serves every image lookup. Destruction takes the emitters and the front image out of
 * the view's tree and drops the cells.
 */
#include "shared/firesign/FireSignView.h"

#include <utility>

#include "platform/foundation/SharedSelf.h"
#include "shared/firesign/FireSignRecipe.h"
#include "shared/resources/PluginResources.h"

namespace {

// Indices past the ends of the lists: each layer and the front image go on top.
constexpr std::size_t kSmokeLayerIndex = 10;
// Both indices lie past the end, so the stacking comes from the insert order below: smoke first,
// then fire above it.
constexpr std::size_t kFireLayerIndex = 8;
constexpr std::size_t kFrontViewIndex = 16;

}  // namespace

FireSignView::FireSignView(ui::Rect frame) : FireSignView(frame, Setup{}) {}

FireSignView::FireSignView(ui::Rect frame, Setup setup)
    : View(frame), pictures_(std::move(setup.pictures)), relightKeepsView_(setup.relightKeepsView) {
  // From here on pictures_ is always callable, which getImageDataFromName relies on.
  if (!pictures_) pictures_ = PluginResources::imageFromName;
  setBackgroundColor(ui::Color::black());
  // The bounds are read once here; nothing later moves the emitters.
  const double width = layer().bounds().width();
  const double height = layer().bounds().height();
  shakeCount_ = 0;

  fireEmitter_ = ui::EmitterLayer::layer();
  smokeEmitter_ = ui::EmitterLayer::layer();
  FireSignRecipe::setUpFireEmitter(*fireEmitter_, width, height);
  FireSignRecipe::setUpSmokeEmitter(*smokeEmitter_, width, height);

  fire_ = FireSignRecipe::makeFireCell(getImageDataFromName(std::string("Fire") + ".data"),
                                       FireSignRecipe::colorTable()[0]);
  // The fire always starts at entry 0, while the smoke takes setup.smokeColorEntry until the first
  // setFireAmount resets it to entry shakeCount_ (0 at that point).
  smoke_ = FireSignRecipe::makeSmokeCell(getImageDataFromName(std::string("Smoke") + ".data"),
                                         FireSignRecipe::colorForShakeCount(setup.smokeColorEntry));
  // Each layer holds exactly this one cell, which the "emitterCells.<name>." key paths address.
  smokeEmitter_->setEmitterCells({smoke_});
  fireEmitter_->setEmitterCells({fire_});

  layer().insertSublayer(smokeEmitter_, kSmokeLayerIndex);
  layer().insertSublayer(fireEmitter_, kFireLayerIndex);

  // The front view is created without an image; setWallpaperGround supplies it.
  imageFront_ = std::make_shared<ui::ImageView>(getWallpaperRect());
  insertSubview(imageFront_, kFrontViewIndex);
}

FireSignView::~FireSignView() {
  // The setters can replace or clear these members, so each one is checked before it is detached.
  if (fireEmitter_) {
    fireEmitter_->removeFromSuperlayer();
    fireEmitter_.reset();
  }
  if (smokeEmitter_) {
    smokeEmitter_->removeFromSuperlayer();
    smokeEmitter_.reset();
  }
  fire_.reset();
  smoke_.reset();
  if (imageFront_) {
    imageFront_->removeFromSuperview();
    imageFront_.reset();
  }
}

void FireSignView::setWallpaperGround(int n) {
  // Example: n = 3 shows image 3; n = 0 or n = 8 shows image 1.
  const int index = n >= 1 && n <= kFrontImageCount ? n : 1;
  auto image = getImageDataFromName("firesing_froreground_" + std::to_string(index) + ".data");
  // The image is loaded even when imageFront_ is null; only the assignment is skipped.
  if (imageFront_) imageFront_->setImage(std::move(image));
}

void FireSignView::setAnimating(bool animating) { setFireAmount(animating ? kBurningAmount : 0.0f); }

void FireSignView::setShakeEffect() {
  setFireAmount(0);
  // The view must already be shared-owned here, because the relight reaches it through this weak
  // pointer.
  const auto self = platform::sharedSelf(*this);
  const std::weak_ptr<FireSignView> weak = self;
  // The plug-in's relight pins the view until it has run; the preview's reaches it weakly only.
  std::shared_ptr<FireSignView> keep = relightKeepsView_ ? self : nullptr;
  // Each call appends its own timer, so overlapping shakes each relight once. Example: shakes 1 s
  // apart advance the colour at 1.5 s and again at 2.5 s.
  relights_.emplace_back().start(kRelightDelay, [weak, keep = std::move(keep)] {
    if (const auto view = weak.lock()) view->relight();
  });
}

void FireSignView::startShakeEffect(std::function<void()> windowEnded) {
  setShakeEffect();
  // The flame goes out first; windowEnded runs at 2.5 s, after this shake's relight at 1.5 s.
  shakeWindow_.start(kShakeWindowSeconds, std::move(windowEnded));
}

void FireSignView::relight() {
  // All relights share the same delay, so they fire in start order and the front timer is always
  // the one that just ran.
  if (!relights_.empty()) relights_.pop_front();  // this relight's own timer, which has fired
  ++shakeCount_;
  FireSignRecipe::recolor(fire_.get(), smoke_.get(), shakeCount_);
  // The flame returns at 2.0 whatever amount was set while it was out.
  setFireAmount(kBurningAmount);
}

void FireSignView::setFireAmount(float amount) {
  // If a setter has cleared either emitter, the amount is dropped silently.
  if (!fireEmitter_ || !smokeEmitter_) return;
  FireSignRecipe::applyFireAmount(*fireEmitter_, *smokeEmitter_, amount, shakeCount_);
}

void FireSignView::controlFireHeight(const ui::Event& event) {
  // An event without touches leaves the flame unchanged.
  if (const auto amount = FireSignRecipe::amountForTouches(event, *this)) setFireAmount(*amount);
}

void FireSignView::touchesBegan(const ui::TouchSet&, const ui::Event& event) { controlFireHeight(event); }

void FireSignView::touchesMoved(const ui::TouchSet&, const ui::Event& event) { controlFireHeight(event); }

// Example: bounds height 736 gives y = (736 - 568) / 2 = 84.
ui::Rect FireSignView::getWallpaperRect() const { return PluginResources::wallpaperRect(bounds()); }

std::shared_ptr<platform::Image> FireSignView::getImageDataFromName(std::string_view fileName) const {
  return pictures_(fileName);
}

std::optional<std::string> FireSignView::getImagePathFromName(std::string_view name) const {
  return PluginResources::imagePathFromName(name);
}
