#pragma once
// The image view: shows an image placed by the view's content mode, or a sequence of images.
//
// An animated image (one made of frames) set as the image plays by itself, as on the phone;
// `stopAnimating` holds it on its first frame and `startAnimating` plays it again. A list of
// `animationImages` plays only between `startAnimating` and `stopAnimating`. Frames advance on
// the dispatch clock (a ManualClock in tests). An image with cap insets is stretched around
// its caps (nine-patch) when the content mode is scale-to-fill. Image views take no touches
// unless user interaction is switched on.

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/View.h"

namespace ui {

class ImageView : public View {
 public:
  explicit ImageView(Rect frame = {});
  // The frame is the image's size at the origin.
  explicit ImageView(std::shared_ptr<Image> image, std::shared_ptr<Image> highlightedImage = nullptr);

  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> image);
  const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<Image> image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  // Frame animation.
  const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<std::shared_ptr<Image>> images);
  // Seconds for one cycle of the images; 0 means 1/30 s a frame.
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  // Cycles to play; 0 repeats for ever.
  int animationRepeatCount() const { return animationRepeatCount_; }
  void setAnimationRepeatCount(int count) { animationRepeatCount_ = count; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  // The picture shown now: a frame of the running animation, else the (highlighted) image, the
  // first frame of an animated one.
  std::shared_ptr<Image> displayedImage() const;
  // Where an image of `imageSize` points lands in `bounds` under a content mode.
  static Rect imageRectForContentMode(ContentMode mode, Size imageSize, Rect bounds);

  // The image's size (0 by 0 without one).
  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, Rect rect) override;
  std::string className() const override { return "UIImageView"; }
  // Adds "image": the resource name of the image shown (when it has one).
  void describe(platform::Dictionary& into) const override;

 private:
  // The frames being played and the seconds of one cycle.
  std::vector<std::shared_ptr<Image>> playingFrames(double& cycle) const;
  void scheduleTick();
  void tick();

  std::shared_ptr<Image> image_;
  std::shared_ptr<Image> highlightedImage_;
  bool highlighted_ = false;
  std::vector<std::shared_ptr<Image>> animationImages_;
  double animationDuration_ = 0;
  int animationRepeatCount_ = 0;
  bool animating_ = false;
  double animationStart_ = 0;  // dispatch clock seconds
  std::size_t shownFrame_ = 0;
  platform::dispatch::OwnedTimer timer_;
};

}  // namespace ui
