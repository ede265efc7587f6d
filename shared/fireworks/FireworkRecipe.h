#pragma once
// The fireworks emitter: one rocket cell that rises from the emitter position, trails falling
// sparks and bursts at the end of its flight into a ball of coloured sparks, after a short flash.
// The plug-ins' FireworkView and the application's fireworks preview build the same emitter from
// this one file; they differ only in the values passed here.

#include <memory>

#include "platform/animation/EmitterCell.h"
#include "platform/animation/EmitterLayer.h"
#include "platform/graphics/Image.h"

namespace FireworkRecipe {

// The colour ranges of the rocket cell: the plug-ins' and the preview's.
inline constexpr float kPluginRocketColorRange = 0.5f;
inline constexpr float kPreviewRocketColorRange = 0.6f;

// The five cells of the emitter: rocket (the layer's only cell) with the sub-cells trail,
// explosion and preSpark, in this order; preSpark with the sub-cell flash.
struct Cells {
  std::shared_ptr<ui::EmitterCell> rocket;
  std::shared_ptr<ui::EmitterCell> trail;
  std::shared_ptr<ui::EmitterCell> explosion;
  std::shared_ptr<ui::EmitterCell> preSpark;
  std::shared_ptr<ui::EmitterCell> flash;
};

// Creates and fills the cells in the order rocket, trail, explosion, preSpark (whose velocity,
// yAcceleration, beginTime and emissionRange are read back from the explosion cell), flash, then
// sets the sub-cell lists. `spark` (may be null) is the contents of trail, explosion and flash.
Cells makeCells(const std::shared_ptr<platform::Image>& spark, float rocketColorRange);

// The emitter layer: position (200, 200), additive rendering, the given birth rate, the cells'
// rocket as its only cell. Nothing else of the layer is set.
std::shared_ptr<ui::EmitterLayer> makeEmitterLayer(const Cells& cells, float birthRate);

}  // namespace FireworkRecipe
