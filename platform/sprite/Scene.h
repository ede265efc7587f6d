#pragma once
// Scenes: the root node of a sprite tree, presented by a SpriteView. A scene has a size in
// points; its coordinates have the origin at the bottom left and y pointing up, so its frame is
// (0, 0, width, height). The view places the scene by its scale mode and draws it in the same
// frame as the views around it.
//
// Each frame the presenting view processes the scene before drawing it: `update` with the frame's
// time (once per frame), then every node's actions brought to that time, then the completions of
// the actions that ended.
//
// Subclasses set themselves up in their constructor (initWithSize:) and override `update` and
// `didMoveToView` for per-frame work. Main thread only.

#include <memory>

#include "platform/graphics/Color.h"
#include "platform/sprite/Node.h"

namespace sprite {

class SpriteView;

// How the scene fills the view (the numbers are the platform's).
enum class SceneScaleMode {
  Fill = 0,        // stretched to the view in both directions (the default)
  AspectFill = 1,  // scaled evenly until it covers the view, centred; the overflow is cut off
  AspectFit = 2,   // scaled evenly until it touches the view's edges, centred
  ResizeFill = 3,  // no scaling: the scene takes the view's size
};

class Scene : public Node {
 public:
  // sceneWithSize: / initWithSize:
  static std::shared_ptr<Scene> sceneWithSize(Size size);
  explicit Scene(Size size);

  Size size() const { return size_; }
  void setSize(Size size) { size_ = size; }
  // (0, 0, width, height).
  Rect frame() const { return {0, 0, size_.width, size_.height}; }
  // Fills the view behind the nodes (dark grey, white 0.15, by default).
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color color) { backgroundColor_ = color; }
  SceneScaleMode scaleMode() const { return scaleMode_; }
  void setScaleMode(SceneScaleMode mode) { scaleMode_ = mode; }

  // The view presenting the scene (not owned; cleared when the view lets the scene go).
  SpriteView* view() const { return view_; }

  // Per-frame work, before the actions; `currentTime` is the frame's dispatch clock time. The base
  // does nothing.
  virtual void update(double currentTime);
  // The view has started (or stopped) presenting this scene.
  virtual void didMoveToView(SpriteView& view);
  virtual void willMoveFromView(SpriteView& view);

  // One frame's work at `time`, without drawing: `update` (only for a time not seen before), the
  // actions, then the completions.
  void processFrame(double time);

  // Where the scene's frame lies in a view of `viewSize` points, by the scale mode (y down).
  Rect rectInView(Size viewSize) const;
  // Draws the scene into a view's bounds: the background colour over the bounds, then the nodes,
  // placed by the scale mode and clipped to the bounds.
  void render(GraphicsContext& context, Rect viewBounds);

 protected:
  bool isScene() const override { return true; }

 private:
  friend class SpriteView;

  Size size_;
  Color backgroundColor_ = Color::withWhite(0.15);
  SceneScaleMode scaleMode_ = SceneScaleMode::Fill;
  SpriteView* view_ = nullptr;
  double lastUpdate_ = 0;
  bool updated_ = false;
};

}  // namespace sprite
