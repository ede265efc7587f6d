#pragma once
// The two emitter scenes of the benchmark, built by the fireworks and fire-sign wallpapers' own
// emitter recipes, with particle pictures of our own (soft round glows and a smoke puff).

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/EmitterLayer.h"

namespace bench {

struct Scene {
  std::string name;
  std::vector<std::shared_ptr<ui::EmitterLayer>> layers;  // back to front
};

// Screen of 320 x 568 points; the fireworks at a layer birth rate of 8 (a shake burst).
Scene fireworksAtShakeBurst();
// The fire and smoke emitters at a flame amount of 4.
Scene fireAtAmountFour();

}  // namespace bench
