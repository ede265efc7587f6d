/*
 * Builds a button from a background image view, an image view and a title label, fed from
 * per-state maps of images, titles and title colors. Every setter and each control-state change
 * calls refresh. refresh picks the values for the current state through lookup, hides the empty
 * subviews and lays them out at once. layoutSubviews centers the image and title side by side as
 * one group in their inset areas, and sizeThatFits reports the size the current contents need.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kTitleFontSize = 15;

Rect inset(Rect rect, EdgeInsets insets) {
  return {rect.x() + insets.left, rect.y() + insets.top, rect.width() - insets.left - insets.right,
          rect.height() - insets.top - insets.bottom};
}

Color defaultTitleColor(ButtonType type) {
  // Used only when neither the state nor its fallbacks has a title color.
  return type == ButtonType::System ? Color(0, 122.0 / 255, 1, 1) : Color::white();
}

}  // namespace

Button::Button(Rect frame, ButtonType type)
    : Control(frame),
      type_(type),
      backgroundView_(std::make_shared<ImageView>()),
      imageView_(std::make_shared<ImageView>()),
      titleLabel_(std::make_shared<Label>()) {
  titleLabel_->setFont(Font::systemFont(kTitleFontSize));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(backgroundView_);
  addSubview(imageView_);
  addSubview(titleLabel_);
  refresh();
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(Rect{}, type); }

// Tries the exact state, then Selected when the state holds Selected among other bits, then
// Normal. For example, Selected|Highlighted with only Selected and Normal set gives Selected's
// value, and Highlighted alone gives Normal's.
template <typename T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
  if (auto it = values.find(state); it != values.end()) return it->second;
  if ((state & ControlStateSelected) != 0 && state != ControlStateSelected) {
    if (auto it = values.find(ControlStateSelected); it != values.end()) return it->second;
  }
  if (auto it = values.find(ControlStateNormal); it != values.end()) return it->second;
  return std::nullopt;
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
  // A null image erases the entry, so the state falls back through lookup again.
  if (image) images_[state] = std::move(image);
  else images_.erase(state);
  refresh();
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
  if (image) backgroundImages_[state] = std::move(image);
  else backgroundImages_.erase(state);
  refresh();
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
  if (title) titles_[state] = std::move(*title);
  else titles_.erase(state);
  refresh();
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
  if (color) titleColors_[state] = *color;
  else titleColors_.erase(state);
  refresh();
}

// The ForState getters return only an exact entry, without the fallbacks that the current values
// use.
std::shared_ptr<Image> Button::imageForState(unsigned state) const {
  auto it = images_.find(state);
  return it == images_.end() ? nullptr : it->second;
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const {
  auto it = backgroundImages_.find(state);
  return it == backgroundImages_.end() ? nullptr : it->second;
}

std::optional<std::string> Button::titleForState(unsigned state) const {
  auto it = titles_.find(state);
  if (it == titles_.end()) return std::nullopt;
  return it->second;
}

std::optional<Color> Button::titleColorForState(unsigned state) const {
  auto it = titleColors_.find(state);
  if (it == titleColors_.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<Image> Button::currentImage() const { return lookup(images_, state()).value_or(nullptr); }

std::shared_ptr<Image> Button::currentBackgroundImage() const {
  return lookup(backgroundImages_, state()).value_or(nullptr);
}

std::string Button::currentTitle() const { return lookup(titles_, state()).value_or(std::string()); }

Color Button::currentTitleColor() const { return lookup(titleColors_, state()).value_or(defaultTitleColor(type_)); }

void Button::setContentEdgeInsets(EdgeInsets insets) {
  contentInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
  titleInsets_ = insets;
  setNeedsLayout();
}

void Button::stateDidChange() { refresh(); }

void Button::refresh() {
  backgroundView_->setImage(currentBackgroundImage());
  backgroundView_->setHidden(backgroundView_->image() == nullptr);
  imageView_->setImage(currentImage());
  imageView_->setHidden(imageView_->image() == nullptr);
  titleLabel_->setText(currentTitle());
  titleLabel_->setTextColor(currentTitleColor());
  titleLabel_->setHidden(titleLabel_->text().empty());
  setNeedsLayout();
  // Laying out at once keeps the frames in step with the new contents right after any setter.
  layoutIfNeeded();
}

void Button::layoutSubviews() {
  Control::layoutSubviews();
  const Rect area = bounds();
  backgroundView_->setFrame(area);
  const Rect content = inset(area, contentInsets_);
  const Rect imageArea = inset(content, imageInsets_);
  const Rect titleArea = inset(content, titleInsets_);

  Size imageSize = imageView_->image() ? imageView_->image()->size() : Size{};
  // The image is clamped into its area, and the title gets only the width the image leaves. With
  // both areas 100 wide and a 30-wide image, a wider title shrinks to 70.
  imageSize.width = std::clamp(imageSize.width, 0.0, std::max(0.0, imageArea.width()));
  imageSize.height = std::clamp(imageSize.height, 0.0, std::max(0.0, imageArea.height()));
  Size titleSize = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits(titleArea.size);
  titleSize.width = std::clamp(titleSize.width, 0.0, std::max(0.0, titleArea.width() - imageSize.width));
  titleSize.height = std::clamp(titleSize.height, 0.0, std::max(0.0, titleArea.height()));

  // The pair is centered as one width. With midX 50, an image 20 wide and a title 60 wide, the
  // image starts at 10 and the title at 30. Differing image and title insets shift each part on
  // its own.
  const double total = imageSize.width + titleSize.width;
  imageView_->setFrame({imageArea.midX() - total / 2, imageArea.midY() - imageSize.height / 2, imageSize.width,
                        imageSize.height});
  titleLabel_->setFrame({titleArea.midX() - total / 2 + imageSize.width, titleArea.midY() - titleSize.height / 2,
                         titleSize.width, titleSize.height});
}

// The proposed size is ignored. The background image's size acts as a minimum, and only the
// content insets are added, not the image or title insets.
Size Button::sizeThatFits(Size) const {
  const Size image = currentImage() ? currentImage()->size() : Size{};
  const Size background = currentBackgroundImage() ? currentBackgroundImage()->size() : Size{};
  const Size title = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({});
  const double width = std::max(background.width, image.width + title.width + contentInsets_.left + contentInsets_.right);
  const double height =
      std::max(background.height, std::max(image.height, title.height) + contentInsets_.top + contentInsets_.bottom);
  return {width, height};
}

void Button::describe(platform::Dictionary& into) const {
  Control::describe(into);
  // Falls back to the background image when the state has no image; the text is set only for a
  // non-empty title.
  auto image = currentImage();
  if (!image) image = currentBackgroundImage();
  if (image && !image->resourceName().empty()) into.set("image", image->resourceName());
  const std::string title = currentTitle();
  if (!title.empty()) into.set("text", title);
}

}  // namespace ui
