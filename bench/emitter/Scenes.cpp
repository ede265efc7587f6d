/*
 * Builds the two emitter benchmark scenes. Each puts a wallpaper view in a hidden window the size
 * of the main screen, then lists the back-to-front steps a plain painter takes to draw the same
 * frame, and the emitter layers whose particles it counts. Scene::show hides the other scenes'
 * windows before making its own key and visible.
 */
#include "Scenes.h"

#include "platform/ui/Screen.h"
#include "shared/firesign/FireSignView.h"
#include "shared/fireworks/FireworkView.h"

namespace bench {

namespace {

constexpr float kShakeBurstRate = 8.0f;
constexpr float kTopTouchAmount = 4.0f;

// The window is hidden right away, so nothing shows until Scene::show picks this scene.
std::shared_ptr<ui::Window> hiddenWindowWith(const std::shared_ptr<ui::View>& view) {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->addSubview(view);
  window->setHidden(true);
  return window;
}

// A picture step for an image view's picture in its frame (the view lies at the screen's origin).
PictureStep pictureOf(const ui::ImageView& view) { return PictureStep{view.image(), view.frame()}; }

}  // namespace

// Windows are compared by pointer, so this scene's own entry in `all` is skipped and only the
// others are hidden.
void Scene::show(const std::vector<Scene>& all) const {
  for (const Scene& other : all) {
    if (other.window != window) other.window->setHidden(true);
  }
  window->makeKeyAndVisible();
}

// Counts over `layers`, not `steps`: in the fire scene that sums both smoke and fire.
std::size_t Scene::particleCount() const {
  std::size_t count = 0;
  for (const auto& layer : layers) count += layer->particleCount();
  return count;
}

Scene fireworksAtShakeBurst() {
  auto view = std::make_shared<FireworkView>(ui::Screen::main().bounds(), FireworkView::kHalvenorImagePrefix);
  view->setWallpaperGround(1);
  view->layoutIfNeeded();  // the emitter to the bottom centre
  view->setShakeEffect(kShakeBurstRate);
  // The braces follow Scene's field order; steps and layers stay empty here and are filled just
  // below.
  Scene scene{"fireworks, shake burst", hiddenWindowWith(view), view, platform::Color::black(), {}, {}};
  // The particles are drawn between the two pictures: background, then emitter, then foreground.
  scene.steps = {pictureOf(*view->backgroundView()), EmitterStep{view->emitterLayer()},
                 pictureOf(*view->foregroundView())};
  scene.layers = {view->emitterLayer()};
  return scene;
}

Scene fireAtAmountFour() {
  auto view = std::make_shared<FireSignView>(ui::Screen::main().bounds());
  view->setWallpaperGround(1);
  view->setFireAmount(kTopTouchAmount);
  Scene scene{"fire sign, amount 4", hiddenWindowWith(view), view, platform::Color::black(), {}, {}};
  // Smoke goes under the fire, and the front picture covers both.
  scene.steps = {EmitterStep{view->smokeEmitter()}, EmitterStep{view->fireEmitter()}, pictureOf(*view->imageFront())};
  scene.layers = {view->smokeEmitter(), view->fireEmitter()};
  return scene;
}

}  // namespace bench
