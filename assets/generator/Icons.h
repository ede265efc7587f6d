#pragma once
// Glyphs shared by the tab icons, the bar buttons and the settings buttons. Each draws into a square
// box in one colour on a transparent ground.

#include "assets/generator/Shapes.h"

namespace assets::icons {

void wand(GraphicsContext& context, Rect box, Color color);          // a magic wand with sparkles
void pictureFrame(GraphicsContext& context, Rect box, Color color);  // a frame around a landscape
void gear(GraphicsContext& context, Rect box, Color color);
void backChevron(GraphicsContext& context, Rect box, Color color);
void forwardChevron(GraphicsContext& context, Rect box, Color color);
void checkMark(GraphicsContext& context, Rect box, Color color);
void resetArrow(GraphicsContext& context, Rect box, Color color);  // a circular arrow
void envelope(GraphicsContext& context, Rect box, Color color);
void star(GraphicsContext& context, Rect box, Color color);

}  // namespace assets::icons
