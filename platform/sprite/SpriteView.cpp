/*
 * Ties a scene to a view. presentScene swaps the shown scene and keeps each scene's back-pointer
 * naming at most one view. On each draw, the view's SceneLayer fetches the scene from its owning
 * view, processes it at the dispatch clock's now and renders it into the layer bounds. The layer
 * reports continuous animation only while a scene is presented.
 */
#include "platform/sprite/SpriteView.h"

#include "platform/dispatch/Dispatch.h"

namespace sprite {

namespace {

// The view's layer: processes and draws the presented scene in each frame.
class SceneLayer : public ui::Layer {
 public:
  void draw(GraphicsContext& context) override {
    const auto* owner = static_cast<const SpriteView*>(view());
    if (!owner) return;
    const std::shared_ptr<Scene> scene = owner->scene();  // the frame keeps the scene it draws
    if (!scene) return;
    scene->processFrame(platform::dispatch::now());
    scene->render(context, bounds());
  }
  bool isContinuouslyAnimating() const override {
    const auto* owner = static_cast<const SpriteView*>(view());
    return owner && owner->scene();
  }
};

}  // namespace

SpriteView::SpriteView(Rect frame) : View(frame, std::make_shared<SceneLayer>()) {}

SpriteView::~SpriteView() {
  // Clears the back-pointer so the scene does not keep pointing at a destroyed view.
  if (scene_) scene_->view_ = nullptr;
}

void SpriteView::presentScene(std::shared_ptr<Scene> scene) {
  // Presenting the same scene again does nothing, so willMoveFromView and didMoveToView are not
  // called twice.
  if (scene == scene_) return;
  // Holding previous until the end keeps the old scene alive through willMoveFromView, even when
  // this view was its only owner.
  const std::shared_ptr<Scene> previous = std::move(scene_);
  if (previous) {
    previous->willMoveFromView(*this);
    previous->view_ = nullptr;
  }
  scene_ = std::move(scene);
  if (scene_) {
    // A scene shown in another view is first taken from it there, so one view at a time presents
    // it.
    if (scene_->view_ && scene_->view_ != this) scene_->view_->presentScene(nullptr);
    scene_->view_ = this;
    scene_->didMoveToView(*this);
  }
  setNeedsDisplay();
}

void SpriteView::describe(platform::Dictionary& into) const {
  View::describe(into);
  if (!scene_) return;
  const Size size = scene_->size();
  into.set("scene", platform::Array{size.width, size.height});
  into.set("sceneNodes", static_cast<double>(scene_->children().size()));
}

}  // namespace sprite
