#pragma once
// The bar every screen draws at its top in place of the system's navigation bar: a background
// picture, a centred title and two image buttons.

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ListNavigationView : public ui::View {
 public:
  // The screens pass the bar frame: 0, 0, 320 and the bar height.
  explicit ListNavigationView(ui::Rect frame);

  const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

  void initTextLabel();
  // Makes the button on the first call; on every call sets the named picture (a main-bundle file
  // of exactly that name) for the normal, highlighted and selected states.
  void initLeftButton(const std::string& imageName);
  void initRightButton(const std::string& imageName);
  void replaceLeftWithSettings();
  void replaceRightWithReset();

  std::string className() const override { return "ListNavigationView"; }

 private:
  void setButtonImages(ui::Button& button, const std::string& imageName);
  std::shared_ptr<ui::Button> leftButton_;
  std::shared_ptr<ui::Button> rightButton_;
  std::shared_ptr<ui::Label> textLabel_;
};
