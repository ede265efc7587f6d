#pragma once
// The fire sign's emitters: a rising fire (additive, on the outline of a sphere) and a drifting
// smoke, both 100 points above the bottom edge; the five colours a shake steps through; the flame
// strength; and the height of a touch turned into a strength. The plug-in's FireSignView and the
// application's fire-sign preview build the same emitters from this one file.

#include <array>
#include <memory>
#include <optional>

#include "platform/animation/EmitterCell.h"
#include "platform/animation/EmitterLayer.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace FireSignRecipe {

inline constexpr const char* kFireCellName = "fire";
inline constexpr const char* kSmokeCellName = "smoke";

// The colour table, built anew on every call: red, blue, cyan, yellow, purple, alpha 0.1 each.
std::array<platform::Color, 5> colorTable();
// The table's entry shakeCount modulo its count.
platform::Color colorForShakeCount(int shakeCount);

// The fire layer: position (width / 2, height - 100), size (width / 2, 0), outline of a sphere,
// additive. The smoke layer: the same position, points mode, the rest at the defaults.
void setUpFireEmitter(ui::EmitterLayer& fire, double width, double height);
void setUpSmokeEmitter(ui::EmitterLayer& smoke, double width, double height);

// The cells with their creation values, a colour and their contents (may be null).
std::shared_ptr<ui::EmitterCell> makeFireCell(std::shared_ptr<platform::Image> contents, platform::Color color);
std::shared_ptr<ui::EmitterCell> makeSmokeCell(std::shared_ptr<platform::Image> contents, platform::Color color);

// The flame strength, through the running layers' key paths: fire birth rate a x 500 (single
// precision, truncated), lifetime a, lifetime range a x 0.35, fire emitter width a x 50; smoke
// lifetime a x 4 (truncated) and the smoke colour of the shake count.
void applyFireAmount(ui::EmitterLayer& fire, ui::EmitterLayer& smoke, float amount, int shakeCount);

// The strength of a touch at height y in a view of height h: 4 x (h - y) / h, kept within 0.4
// (the bottom tenth and below) and 4.0 (the top edge and above).
float amountForTouch(double y, double height);
// The strength of one of the event's touches in the view; none without touches.
std::optional<float> amountForTouches(const ui::Event& event, const ui::View& view);

// The relight after a shake: both cells take the colour of the new shake count (cells may be null).
void recolor(ui::EmitterCell* fire, ui::EmitterCell* smoke, int shakeCount);

}  // namespace FireSignRecipe
