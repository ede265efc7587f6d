#pragma once
// The sprite view: a view that presents one scene and draws it, frame after frame, into the same
// frame as the views around it. While a scene is presented the window redraws at the display's
// rate; each drawing processes the scene at the dispatch clock's now (Scene.h) and then draws it.
//
// The view keeps the scene it presents alive. Main thread only.

#include <memory>
#include <string>

#include "platform/sprite/Scene.h"
#include "platform/ui/View.h"

namespace sprite {

class SpriteView : public ui::View {
 public:
  // initWithFrame:
  explicit SpriteView(Rect frame = {});
  ~SpriteView() override;

  // presentScene: shows the scene from the next frame on, in place of the one shown before;
  // nullptr shows none.
  void presentScene(std::shared_ptr<Scene> scene);
  const std::shared_ptr<Scene>& scene() const { return scene_; }

  std::string className() const override { return "SKView"; }
  void describe(platform::Dictionary& into) const override;

 private:
  std::shared_ptr<Scene> scene_;  // owned (shared): the presented scene
};

}  // namespace sprite
