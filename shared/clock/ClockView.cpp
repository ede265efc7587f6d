/*
 * Builds a scene the size of the main screen rather than the view, gives it an orange background
 * and presents it; the destructor unpresents the scene before letting it go.
 */
#include "shared/clock/ClockView.h"

#include "engine/Engine/WYSystemUtil.h"
#include "platform/ui/Screen.h"

ClockView::ClockView(ui::Rect frame) : SpriteView(frame) {
  scene_ = MyScene::sceneWithSize(ui::Screen::main().bounds().size);
  scene_->setBackgroundColor(platform::Color::orange());
  presentScene(scene_);
}

ClockView::~ClockView() {
  presentScene(nullptr);
  scene_.reset();
}

void ClockView::showAlertViewWithAlertTitle(const std::string& title, const std::string& text) const {
  WYSystemUtil::showAlertViewWithAlertTitle(title, text);
}
