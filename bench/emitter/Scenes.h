#pragma once
// The two scenes of the emitter benchmark: the wallpapers' own views (FireworkView, FireSignView)
// with their own pictures, each in a screen-sized window of its own, and the same frame spelt out
// as the steps a plain painter takes to draw it (fill, pictures and emitter layers, back to front).

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/animation/EmitterLayer.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Window.h"

namespace bench {

// A picture drawn into a rectangle (points) of the screen.
struct PictureStep {
  std::shared_ptr<platform::Image> picture;
  platform::Rect frame;
};
// The particles of an emitter layer that draws in screen coordinates.
struct EmitterStep {
  std::shared_ptr<ui::EmitterLayer> layer;
};
using Step = std::variant<PictureStep, EmitterStep>;

struct Scene {
  std::string name;
  std::shared_ptr<ui::Window> window;  // hidden until shown
  std::shared_ptr<ui::View> view;      // the wallpaper view, the window's only subview
  platform::Color fill;                // what the frame is cleared to
  std::vector<Step> steps;             // back to front
  std::vector<std::shared_ptr<ui::EmitterLayer>> layers;

  // Makes this scene's window the only one the screen shows.
  void show(const std::vector<Scene>& all) const;
  // Live particles of the scene's emitters.
  std::size_t particleCount() const;
};

// The fireworks of Halvenor (image set 1) at the layer birth rate of a shake burst (8).
Scene fireworksAtShakeBurst();
// The fire sign (front image 1) at the flame amount of a touch at the top of the screen (4).
Scene fireAtAmountFour();

}  // namespace bench
