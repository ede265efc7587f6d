#pragma once
// Private to the platform library: whether the screen needs a new frame. Layers and views mark
// the display dirty when something visible changes; the desktop window polls and redraws.
// All of it may be called from any thread (the flags are atomic).

namespace ui {

// Marks the screen as needing a new frame.
void markNeedsDisplay();
// Whether a new frame is needed, clearing the mark.
bool takeNeedsDisplay();

// Whether timed view animations are running now (the window then redraws every frame).
bool animationsRunning();

// Whether the last frame drawn by renderScreen() showed a layer that changes by itself
// (Layer::isContinuouslyAnimating: emitters, scenes); the window then redraws every frame.
bool continuousLayerOnScreen();
void setContinuousLayerOnScreen(bool on);

// Either of the two above: redraw at the frame rate.
inline bool needsContinuousRedraw() { return animationsRunning() || continuousLayerOnScreen(); }

}  // namespace ui
