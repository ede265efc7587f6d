#pragma once
// The button: a control with an image, a background image, a title and a title colour per state
// (normal, highlighted, selected, disabled). A value not set for the current state falls back to
// the normal state's. The background image fills the bounds; the image and the title sit side
// by side, centred, inside the content insets. The whole frame takes touches.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

enum class ButtonType { Custom = 0, System = 1 };

class Button : public Control {
 public:
  explicit Button(Rect frame = {}, ButtonType type = ButtonType::Custom);
  static std::shared_ptr<Button> buttonWithType(ButtonType type = ButtonType::Custom);

  ButtonType buttonType() const { return type_; }

  void setImage(std::shared_ptr<Image> image, unsigned state = ControlStateNormal);
  void setBackgroundImage(std::shared_ptr<Image> image, unsigned state = ControlStateNormal);
  void setTitle(std::optional<std::string> title, unsigned state = ControlStateNormal);
  void setTitleColor(std::optional<Color> color, unsigned state = ControlStateNormal);
  // The values set for exactly that state.
  std::shared_ptr<Image> imageForState(unsigned state) const;
  std::shared_ptr<Image> backgroundImageForState(unsigned state) const;
  std::optional<std::string> titleForState(unsigned state) const;
  std::optional<Color> titleColorForState(unsigned state) const;

  // The values for the current state (with the fallback to normal).
  std::shared_ptr<Image> currentImage() const;
  std::shared_ptr<Image> currentBackgroundImage() const;
  std::string currentTitle() const;
  Color currentTitleColor() const;

  // The views showing the image and the title (made with the button; shown when they have
  // something to show).
  ImageView& imageView() const { return *imageView_; }
  Label& titleLabel() const { return *titleLabel_; }

  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(EdgeInsets insets);
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(EdgeInsets insets);
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(EdgeInsets insets);

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  std::string className() const override { return "UIButton"; }
  // Adds "image" (the resource name of the current image, else of the background image) and
  // "text" (the current title) when there are.
  void describe(platform::Dictionary& into) const override;

 protected:
  void stateDidChange() override;

 private:
  template <typename T>
  static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
  void refresh();

  ButtonType type_;
  std::map<unsigned, std::shared_ptr<Image>> images_;
  std::map<unsigned, std::shared_ptr<Image>> backgroundImages_;
  std::map<unsigned, std::string> titles_;
  std::map<unsigned, Color> titleColors_;
  std::shared_ptr<ImageView> backgroundView_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<Label> titleLabel_;
  EdgeInsets contentInsets_;
  EdgeInsets imageInsets_;
  EdgeInsets titleInsets_;
};

}  // namespace ui
