/*
 * Turns a scene into frames. processFrame calls update once per new time, then advances the tree's
 * actions, and only then calls the gathered completions. render places the scene by its scale
 * mode, flips y upwards and draws the tree recursively, each node inside a saved drawing state so
 * its transform stays off its siblings.
 */
#include "platform/sprite/Scene.h"

#include <algorithm>

#include "platform/sprite/DrawingScope.h"

namespace sprite {

namespace {

// A node and its children in the context's coordinates (y up), under the alpha of its parent.
void drawNode(GraphicsContext& context, const Node& node, double parentAlpha) {
  // Alpha multiplies down the tree: 0.5 under a parent at 0.5 draws at 0.25. A hidden or fully
  // transparent node skips its whole subtree.
  const double alpha = parentAlpha * node.alpha();
  if (node.isHidden() || alpha <= 0) return;
  DrawingScope scope(context);
  const Point p = node.position();
  context.translate(p.x, p.y);
  if (node.zRotation() != 0) context.rotate(node.zRotation());
  context.setAlpha(alpha);
  node.drawContent(context);
  for (const auto& child : node.children()) drawNode(context, *child, alpha);
}

}  // namespace

std::shared_ptr<Scene> Scene::sceneWithSize(Size size) { return std::make_shared<Scene>(size); }

Scene::Scene(Size size) : size_(size) {}

void Scene::update(double) {}

void Scene::didMoveToView(SpriteView&) {}

void Scene::willMoveFromView(SpriteView&) {}

void Scene::processFrame(double time) {
  const auto keep = weak_from_this().lock();  // a completion may let the scene go
  // The first frame runs update even at time 0; a repeated time skips update but still advances
  // the actions.
  if (!updated_ || time != lastUpdate_) {
    updated_ = true;
    lastUpdate_ = time;
    update(time);
  }
  std::vector<FinishedAction> finished;
  evaluateActions(time, finished);
  for (auto& action : finished) action.completion();
}

Rect Scene::rectInView(Size viewSize) const {
  const double w = size_.width, h = size_.height;
  if (scaleMode_ == SceneScaleMode::Fill || w <= 0 || h <= 0) return {0, 0, viewSize.width, viewSize.height};
  if (scaleMode_ == SceneScaleMode::ResizeFill) return {0, 0, w, h};
  // For a 100x50 scene in a 200x200 view, sx is 2 and sy is 4. AspectFill takes 4 (400x200 at
  // -100, 0); AspectFit takes 2 (200x100 at 0, 50).
  const double sx = viewSize.width / w, sy = viewSize.height / h;
  const double s = scaleMode_ == SceneScaleMode::AspectFill ? std::max(sx, sy) : std::min(sx, sy);
  return {(viewSize.width - w * s) / 2, (viewSize.height - h * s) / 2, w * s, h * s};
}

void Scene::render(GraphicsContext& context, Rect viewBounds) {
  // ResizeFill adopts the bounds before placing, so size() reports them from this frame on.
  if (scaleMode_ == SceneScaleMode::ResizeFill) size_ = viewBounds.size;
  DrawingScope scope(context);
  context.clipToRect(viewBounds);
  if (backgroundColor_.a > 0) context.fillRect(viewBounds, backgroundColor_);
  // A scene of no area still gets its background.
  if (size_.width <= 0 || size_.height <= 0) return;
  const Rect place = rectInView(viewBounds.size).offsetBy(viewBounds.minX(), viewBounds.minY());
  // Scene points to the view's: y turned upwards from the bottom edge of the scene's place.
  context.translate(place.minX(), place.maxY());
  context.scale(place.width() / size_.width, -place.height() / size_.height);
  // Starting from the context's alpha lets the caller's alpha scale the whole scene.
  drawNode(context, *this, context.alpha());
}

}  // namespace sprite
