/*
 * Shows a still image, a highlighted alternative or a sequence of frames, drawn into its bounds by
 * content mode. Playback keeps only a start time: a member timer wakes at each frame boundary, and
 * tick and displayedImage both work out the frame from the elapsed time, so a late timer skips
 * frames rather than slowing the cycle. Explicit animation images take priority over an animated
 * image, which plays by itself when set.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kDefaultFrameSeconds = 1.0 / 30.0;

bool isAnimatedImage(const std::shared_ptr<Image>& image) { return image && image->isAnimated(); }

bool hasCapInsets(const Image& image) { return image.capInsets().has_value(); }

}  // namespace

ImageView::ImageView(Rect frame) : View(frame) {
  setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<Image> image, std::shared_ptr<Image> highlightedImage)
    : ImageView(image ? Rect{{0, 0}, image->size()} : Rect{}) {
  highlightedImage_ = std::move(highlightedImage);
  setImage(std::move(image));
}

void ImageView::setImage(std::shared_ptr<Image> image) {
  // Setting the same pointer again stops here, so it does not restart an animated image; a new
  // animated image restarts from its first frame.
  if (image == image_) return;
  image_ = std::move(image);
  if (animationImages_.empty()) {
    // An animated image plays by itself; a still one ends the playing of the previous one.
    if (isAnimatedImage(image_)) {
      stopAnimating();
      startAnimating();
    } else if (animating_) {
      stopAnimating();
    }
  }
  setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
  highlightedImage_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images) {
  const bool wasAnimating = animating_;
  if (wasAnimating) stopAnimating();
  animationImages_ = std::move(images);
  // Clearing the frames while playing leaves the view stopped.
  if (wasAnimating && !animationImages_.empty()) startAnimating();
}

std::vector<std::shared_ptr<Image>> ImageView::playingFrames(double& cycle) const {
  if (!animationImages_.empty()) {
    // Without a duration, the cycle is 1/30 s per frame: 12 frames give 0.4 s.
    cycle = animationDuration_ > 0 ? animationDuration_ : animationImages_.size() * kDefaultFrameSeconds;
    return animationImages_;
  }
  // The highlighted image is used only when the view is highlighted and that image is set.
  const std::shared_ptr<Image>& source = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
  if (!isAnimatedImage(source)) return {};
  const auto& frames = source->frames();
  cycle = source->duration() > 0 ? source->duration() : frames.size() * kDefaultFrameSeconds;
  return frames;
}

void ImageView::startAnimating() {
  double cycle = 0;
  if (animating_ || playingFrames(cycle).empty()) return;
  animating_ = true;
  animationStart_ = platform::dispatch::now();
  shownFrame_ = 0;
  scheduleTick();
  setNeedsDisplay();
}

void ImageView::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  timer_.stop();
  setNeedsDisplay();
}

void ImageView::scheduleTick() {
  double cycle = 0;
  const auto frames = playingFrames(cycle);
  if (frames.empty()) return;
  const double frameSeconds = cycle / static_cast<double>(frames.size());
  const double elapsed = platform::dispatch::now() - animationStart_;
  // This is the delay to the next frame boundary. With 0.1 s frames and 0.25 s elapsed, floor(2.5)
  // + 1 = 3 gives 0.3 - 0.25 = 0.05 s. The 1e-9 lets a time a hair below a boundary count as on
  // it, so the timer aims at the following boundary instead of firing again at once.
  const double next = (std::floor(elapsed / frameSeconds + 1e-9) + 1) * frameSeconds - elapsed;
  // The timer is a member: it stops when the view goes, so `this` is alive whenever it fires (and
  // a tick calls no outside code that could drop the view).
  timer_.start(std::max(next, 1e-6), [this] { tick(); });
}

void ImageView::tick() {
  if (!animating_) return;
  double cycle = 0;
  const auto frames = playingFrames(cycle);
  if (frames.empty()) {
    stopAnimating();
    return;
  }
  const double frameSeconds = cycle / static_cast<double>(frames.size());
  // The same 1e-9 as in scheduleTick keeps the frame index from lagging one step behind at a
  // boundary.
  const auto step = static_cast<std::size_t>((platform::dispatch::now() - animationStart_) / frameSeconds + 1e-9);
  // A repeat count of 0 plays forever; 2 cycles of 5 frames stop at step 10.
  if (animationRepeatCount_ > 0 && step >= frames.size() * static_cast<std::size_t>(animationRepeatCount_)) {
    stopAnimating();
    return;
  }
  const std::size_t frame = step % frames.size();
  if (frame != shownFrame_) {
    shownFrame_ = frame;
    setNeedsDisplay();
  }
  scheduleTick();
}

std::shared_ptr<Image> ImageView::displayedImage() const {
  if (animating_) {
    double cycle = 0;
    const auto frames = playingFrames(cycle);
    if (!frames.empty()) {
      const double frameSeconds = cycle / static_cast<double>(frames.size());
      const auto step = static_cast<std::size_t>((platform::dispatch::now() - animationStart_) / frameSeconds + 1e-9);
      const bool finished =
          animationRepeatCount_ > 0 && step >= frames.size() * static_cast<std::size_t>(animationRepeatCount_);
      // Once the cycles are done the source image shows again, and an animated source that is not
      // playing shows its first frame.
      if (!finished) return frames[step % frames.size()];
    }
  }
  const std::shared_ptr<Image>& source = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
  if (isAnimatedImage(source)) return source->frames().front();
  return source;
}

Rect ImageView::imageRectForContentMode(ContentMode mode, Size imageSize, Rect bounds) {
  const double iw = imageSize.width, ih = imageSize.height;
  const double bw = bounds.width(), bh = bounds.height();
  auto centred = [&](double w, double h) {
    return Rect{bounds.x() + (bw - w) / 2, bounds.y() + (bh - h) / 2, w, h};
  };
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      // A zero or negative image dimension would divide by zero, so the image fills the bounds
      // instead.
      if (iw <= 0 || ih <= 0) return bounds;
      const double sx = bw / iw, sy = bh / ih;
      // Example: a 100x50 image in 200x200 bounds has scales 2 and 4. Fit takes 2 and gives
      // 200x100 at y 50; fill takes 4 and gives 400x200 at x -100.
      const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      return centred(iw * s, ih * s);
    }
    default:
      break;
  }
  // The remaining modes keep the image's own size, centred, then pinned to any edges the mode
  // names; a mode naming no edge stays centred.
  Rect r = centred(iw, ih);
  const bool left = mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft;
  const bool right = mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight;
  const bool top = mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight;
  const bool bottom = mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight;
  if (left) r.origin.x = bounds.x();
  if (right) r.origin.x = bounds.maxX() - iw;
  if (top) r.origin.y = bounds.y();
  if (bottom) r.origin.y = bounds.maxY() - ih;
  return r;
}

Size ImageView::sizeThatFits(Size) const {
  const auto shown = displayedImage();
  return shown ? shown->size() : Size{};
}

void ImageView::drawRect(GraphicsContext& context, Rect) {
  const auto shown = displayedImage();
  if (!shown) return;
  const Rect area = bounds();
  const ContentMode mode = contentMode();
  // Cap insets apply only in the stretching modes; other modes place the whole image by
  // imageRectForContentMode.
  if ((mode == ContentMode::ScaleToFill || mode == ContentMode::Redraw) && hasCapInsets(*shown)) {
    context.drawImageWithCapInsets(*shown, area, *shown->capInsets());
    return;
  }
  context.drawImage(*shown, imageRectForContentMode(mode, shown->size(), area));
}

void ImageView::describe(platform::Dictionary& into) const {
  View::describe(into);
  // The set image is preferred, so a view playing animation images still reports its image's name;
  // without one, the displayed frame's name is used.
  const auto shown = image_ ? image_ : displayedImage();
  if (shown && !shown->resourceName().empty()) into.set("image", shown->resourceName());
}

}  // namespace ui
