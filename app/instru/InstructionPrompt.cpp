/*
 * Shows an alert that offers the guide and pushes a freshly made guide controller when "Get" is
 * chosen. The alert keeps only a weak reference to the screen, and the push needs the screen's
 * navigation controller.
 */
#include "app/instru/InstructionPrompt.h"

#include <memory>

#include "app/instru/TableViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

namespace InstructionPrompt {

void showInstructionPrompt(ui::ViewController& screen) {
  // The alert can outlive the screen, so the handler locks a weak reference and does nothing once
  // the screen is gone.
  std::weak_ptr<ui::ViewController> weakScreen = screen.weak_from_this();
  ui::AlertView::showWithTitle("How To", "Do you want to get instructions for Tapestra?", "Cancel", {"Get"},
                               [weakScreen](ui::AlertView& alert, int buttonIndex) {
                                 if (buttonIndex == alert.cancelButtonIndex()) {
                                   platform::log("Cancelled");
                                   return;
                                 }
                                 // Besides cancel, only the button titled "Get" leads on; any
                                 // other index is ignored.
                                 if (alert.buttonTitleAtIndex(buttonIndex) != "Get") return;
                                 platform::log("Have a cold beer");
                                 if (auto prompting = weakScreen.lock()) pushGuide(*prompting);
                               });
}

void pushGuide(ui::ViewController& screen) {
  auto guide = std::make_shared<TableViewController>();
  // Both are set before the push, because the guide's viewDidLoad reads the title for its bar and
  // loads the content file.
  guide->setContentFileName(TableViewController::kGuideFileName);
  guide->setNavibarText(TableViewController::kGuideTitle);
  // Without a navigation controller, the new guide is simply dropped.
  if (auto* navigation = screen.navigationController()) navigation->pushViewController(guide, true);
}

}  // namespace InstructionPrompt
