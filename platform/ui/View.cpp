/*
 * Keeps a tree of views mirrored onto a tree of layers: each view's layer is a sublayer of its
 * superview's layer, and subviews_ keeps the same relative order as those layers, even when the
 * superlayer also holds layers that belong to no subview. Geometry is read from and written to the
 * layer, and size changes autoresize subviews and mark layout. attachSubview and
 * detachFromSuperview are the only places that change both trees, and they send the superview and
 * window hooks before and after the change. Coordinate conversion and hit testing compose
 * per-layer transforms built from bounds, position and the affine transform.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <limits>

#include "platform/ui/Animator.h"
#include "platform/ui/DisplayState.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Passed as a layer index, it is clamped in attachSubview and so means on top.
constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

// From a layer's bounds coordinates to its superlayer's (model values).
AffineTransform toSuperlayer(const Layer& layer) {
  // A point moves by the bounds centre, then the transform, then the position. For example, with
  // bounds {0, 0, 100, 50}, position (60, 40) and the identity transform, (0, 0) becomes (-50,
  // -25) and then (10, 15).
  const Rect b = layer.bounds();
  const Point p = layer.position();
  return AffineTransform::translation(-b.midX(), -b.midY())
      .concat(layer.affineTransform())
      .concat(AffineTransform::translation(p.x, p.y));
}

const View* rootOf(const View* view) {
  while (view->superview()) view = view->superview();
  return view;
}

// From a view's coordinates to its root's (or, with `throughRoot`, to the root's superlayer).
AffineTransform toRoot(const View* view, bool throughRoot) {
  AffineTransform t;
  // Without throughRoot the walk stops below the root, giving the root's coordinates; with it the
  // root's own layer step is added too, and the break stops the walk at the top.
  for (; view->superview() || throughRoot; view = view->superview()) {
    t = t.concat(toSuperlayer(view->layer()));
    if (!view->superview()) break;
  }
  return t;
}

// From `from`'s coordinates to `to`'s; nullptr stands for the root (the window).
AffineTransform between(const View* from, const View* to) {
  const View* fromRoot = rootOf(from);
  if (!to) return toRoot(from, false);
  const bool sameRoot = rootOf(to) == fromRoot;
  // Views in different trees meet in their roots' superlayer space; views in the same tree meet in
  // the shared root's space, going up from `from` and back down to `to` through the inverse.
  return toRoot(from, !sameRoot).concat(toRoot(to, !sameRoot).inverted());
}

Rect boundingBox(const AffineTransform& t, Rect r) {
  // All four corners are needed because under rotation any of them can be the extreme one.
  const Point corners[] = {t.apply(r.origin), t.apply({r.maxX(), r.minY()}), t.apply({r.minX(), r.maxY()}),
                           t.apply({r.maxX(), r.maxY()})};
  double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Spreads `delta` over the flexible parts of one axis in proportion to their sizes (evenly when
// they have none), as the platform's autoresizing does.
void resizeAxis(double& origin, double& size, double total, double delta, bool flexMin, bool flexSize, bool flexMax) {
  // The three parts are the leading margin, the size and the trailing margin. For example, origin
  // 10, size 100, total 200, delta 40, with flexible width and right margin: the sum is 100 + 90 =
  // 190, the width grows by 40 * 100 / 190, about 21, the origin stays put, and the trailing
  // margin takes the rest implicitly.
  const double parts[3] = {origin, size, total - origin - size};
  const bool flexible[3] = {flexMin, flexSize, flexMax};
  double sum = 0;
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    if (flexible[i]) sum += parts[i], ++count;
  }
  if (count == 0) return;
  auto share = [&](int i) { return !flexible[i] ? 0.0 : sum != 0 ? delta * parts[i] / sum : delta / count; };
  origin += share(0);
  size += share(1);
}

// Gives the layer's index as the list will stand once `skip` has left it, or kNotFound when the
// layer is absent.
std::size_t indexIn(const std::vector<std::shared_ptr<Layer>>& list, const Layer* layer, const Layer* skip) {
  std::size_t index = 0;
  for (const auto& l : list) {
    if (l.get() == layer) return index;
    if (l.get() != skip) ++index;
  }
  return kNotFound;
}

}  // namespace

View::View(Rect frame) : View(frame, nullptr) {}

// Without a given layer a plain Layer is made; the layer keeps a back pointer to this view.
View::View(Rect frame, std::shared_ptr<Layer> layer) : layer_(layer ? std::move(layer) : std::make_shared<Layer>()) {
  layer_->setView(this);
  // Set directly: a view being made is never animated into its first frame.
  layer_->position_ = {frame.midX(), frame.midY()};
  // Only the size comes from the frame; the bounds origin stays as the layer has it.
  layer_->bounds_ = {layer_->bounds_.origin, frame.size};
}

View::~View() {
  // The subviews' layers leave ours in one pass (one by one would take time in proportion to the
  // square of their number).
  layer_->removeSublayersIf([this](const Layer& sublayer) {
    const View* owner = sublayer.view();
    // Only layers owned by a subview of this view are taken out; any other sublayers stay.
    return owner != nullptr && owner->superview_ == this && owner->layer_.get() == &sublayer;
  });
  // Subviews still held elsewhere must not point back at the destroyed view.
  for (auto& subview : subviews_) subview->superview_ = nullptr;
  for (auto& recognizer : recognizers_) {
    if (recognizer->view_ == this) recognizer->view_ = nullptr;
  }
  // The layer is shared and may outlive this view, so its back pointer is cleared only when it
  // still names this view.
  if (layer_->view() == this) layer_->setView(nullptr);
}

// Geometry.

Rect View::frame() const { return layer_->frame(); }

void View::setFrame(Rect frame) {
  const Size old = layer_->bounds().size;
  layer_->setFrame(frame);
  // Bounds size is compared, not the frame, so a move alone neither autoresizes subviews nor
  // requests layout.
  if (layer_->bounds().size != old) {
    if (autoresizesSubviews_) resizeSubviews(old);
    setNeedsLayout();
  }
}

Rect View::bounds() const { return layer_->bounds(); }

void View::setBounds(Rect bounds) {
  const Size old = layer_->bounds().size;
  layer_->setBounds(bounds);
  if (bounds.size != old) {
    if (autoresizesSubviews_) resizeSubviews(old);
    setNeedsLayout();
  }
}

Point View::center() const { return layer_->position(); }
void View::setCenter(Point center) { layer_->setPosition(center); }
AffineTransform View::transform() const { return layer_->affineTransform(); }
void View::setTransform(AffineTransform transform) { layer_->setAffineTransform(transform); }
double View::alpha() const { return layer_->opacity(); }
void View::setAlpha(double alpha) { layer_->setOpacity(alpha); }
bool View::isHidden() const { return layer_->isHidden(); }
void View::setHidden(bool hidden) { layer_->setHidden(hidden); }

void View::setBackgroundColor(std::optional<Color> color) {
  backgroundColor_ = color;
  layer_->setBackgroundColor(color.value_or(Color::clear()));
}

bool View::clipsToBounds() const { return layer_->masksToBounds(); }
void View::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

void View::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  layer_->setContentsGravity(mode);
}

void View::resizeSubviews(Size oldSize) {
  const Size size = bounds().size;
  const double dw = size.width - oldSize.width, dh = size.height - oldSize.height;
  for (std::size_t i = 0; i < subviews_.size(); ++i) {
    View& view = *subviews_[i];
    const unsigned mask = view.autoresizingMask_;
    if (mask == AutoresizingNone) continue;
    Rect f = view.frame();
    resizeAxis(f.origin.x, f.size.width, oldSize.width, dw, mask & AutoresizingFlexibleLeftMargin,
               mask & AutoresizingFlexibleWidth, mask & AutoresizingFlexibleRightMargin);
    resizeAxis(f.origin.y, f.size.height, oldSize.height, dh, mask & AutoresizingFlexibleTopMargin,
               mask & AutoresizingFlexibleHeight, mask & AutoresizingFlexibleBottomMargin);
    // An identity transform makes the frame exact, so it can be set directly.
    if (view.transform().isIdentity()) {
      view.setFrame(f);
    } else {
      // Under a transform the frame is only a box: move the centre and grow the bounds alike.
      const Rect old = view.frame();
      const Point c = view.center();
      view.setCenter({c.x + f.midX() - old.midX(), c.y + f.midY() - old.midY()});
      const Rect b = view.bounds();
      view.setBounds({b.origin, {b.width() + f.width() - old.width(), b.height() + f.height() - old.height()}});
    }
  }
}

// The tree.

std::vector<std::shared_ptr<View>> View::subviews() const { return subviews_; }

void View::addSubview(std::shared_ptr<View> view) {
  if (!view) return;
  // When the view is already a child, its own layer is not counted, so the count minus one still
  // means on top.
  const Layer* skip = view->superview_ == this ? view->layer_.get() : nullptr;
  attachSubview(std::move(view), layer_->sublayers().size() - (skip ? 1 : 0));
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
  if (!view) return;
  // The index counts subviews as they stand once the view has left its old place; it lands
  // below the layer of the subview now at that index, or on top when there is none.
  const Layer* skip = view->superview_ == this ? view->layer_.get() : nullptr;
  std::size_t layerIndex = layer_->sublayers().size() - (skip ? 1 : 0);
  std::size_t seen = 0;
  for (const auto& subview : subviews_) {
    if (subview == view) continue;
    // The view being moved is skipped in the count. For example, with subviews A, B and C,
    // insertSubview(A, 1) counts B as 0 and C as 1, so A lands just below C, giving B, A, C.
    if (seen++ == index) {
      layerIndex = indexIn(layer_->sublayers(), subview->layer_.get(), skip);
      break;
    }
  }
  attachSubview(std::move(view), layerIndex);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
  if (!view) return;
  const Layer* skip = view->superview_ == this ? view->layer_.get() : nullptr;
  // An unusable sibling leaves kNotFound, which puts the view on top.
  std::size_t layerIndex = kNotFound;
  if (sibling && sibling->superview_ == this && sibling != view.get()) {
    layerIndex = indexIn(layer_->sublayers(), sibling->layer_.get(), skip);
  }
  attachSubview(std::move(view), layerIndex);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
  if (!view) return;
  const Layer* skip = view->superview_ == this ? view->layer_.get() : nullptr;
  std::size_t layerIndex = kNotFound;
  if (sibling && sibling->superview_ == this && sibling != view.get()) {
    layerIndex = indexIn(layer_->sublayers(), sibling->layer_.get(), skip) + 1;
  }
  attachSubview(std::move(view), layerIndex);
}

void View::bringSubviewToFront(const View* view) {
  if (!view || view->superview_ != this) return;
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [view](const auto& v) { return v.get() == view; });
  // The view's own layer leaves first, so the last index after removal is the top.
  attachSubview(*it, layer_->sublayers().size() - 1);
}

void View::sendSubviewToBack(const View* view) {
  if (!view || view->superview_ != this) return;
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [view](const auto& v) { return v.get() == view; });
  attachSubview(*it, 0);
}

// Puts the view's layer at `layerIndex` of this view's sublayers as they stand once the view has
// left its old place (beyond the end: on top), and the view among the subviews in the same order.
void View::attachSubview(std::shared_ptr<View> view, std::size_t layerIndex) {
  // Adding the view to itself or to one of its descendants would make a cycle, so it is refused.
  if (!view || view.get() == this || isDescendantOfView(view.get())) return;
  const bool moving = view->superview_ != this;
  // Both windows are taken before the move to decide whether window hooks fire at all.
  Window* oldWindow = view->window();
  Window* newWindow = window();
  // Reordering within the same superview sends no hooks, only a relayout.
  if (moving) {
    if (view->superview_) view->superview_->willRemoveSubview(view.get());
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->notifyWindowChange(newWindow, false);
  }
  if (view->superview_) {
    // The hooks were already sent above, so the detach does not send them again.
    view->detachFromSuperview(false);
  } else {
    // Without a superview, the layer may still sit in some other superlayer and is taken out of
    // it.
    view->layer_->removeFromSuperlayer();
  }
  layerIndex = std::min(layerIndex, layer_->sublayers().size());
  // On top (the common case, addSubview) the view goes after every subview: no count, so that
  // adding n subviews one by one takes time in proportion to n.
  const bool onTop = layerIndex == layer_->sublayers().size();
  layer_->insertSublayer(view->layer_, layerIndex);
  // Below the top, the subview position is the count of layers under the index that belong to this
  // view's subviews, because foreign sublayers would shift a plain index.
  std::size_t position = onTop ? subviews_.size() : 0;
  for (std::size_t i = 0; !onTop && i < layerIndex; ++i) {
    const View* owner = layer_->sublayers()[i]->view();
    if (owner && owner->superview_ == this) ++position;
  }
  view->superview_ = this;
  View* added = view.get();
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(position), std::move(view));
  if (moving) {
    if (oldWindow != newWindow) added->notifyWindowChange(newWindow, true);
    added->didMoveToSuperview();
    didAddSubview(added);
    added->setNeedsLayout();
  }
  setNeedsLayout();
}

void View::removeFromSuperview() { detachFromSuperview(true); }

void View::detachFromSuperview(bool notify) {
  View* parent = superview_;
  if (!parent) return;
  Window* oldWindow = notify ? window() : nullptr;
  if (notify) {
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWindowChange(nullptr, false);
  }
  auto& list = parent->subviews_;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; });
  // Erasing could drop the last reference and destroy this view mid-call; the copy keeps it alive
  // until the method returns.
  const std::shared_ptr<View> keep = it == list.end() ? nullptr : *it;  // lives to the end of the call
  if (it != list.end()) list.erase(it);
  // The layer is taken out only if it still sits in the parent's layer.
  if (layer_->superlayer() == parent->layer_.get()) layer_->removeFromSuperlayer();
  superview_ = nullptr;
  if (notify) {
    if (oldWindow) notifyWindowChange(nullptr, true);
    didMoveToSuperview();
    parent->setNeedsLayout();
  }
}

void View::notifyWindowChange(Window* to, bool did) {
  if (did) {
    didMoveToWindow();
  } else {
    willMoveToWindow(to);
  }
  for (std::size_t i = 0; i < subviews_.size(); ++i) {
    // The copy keeps the subview alive if a hook changes subviews_, and the size is read again on
    // each pass.
    const std::shared_ptr<View> subview = subviews_[i];
    subview->notifyWindowChange(to, did);
  }
}

View* View::viewWithTag(int tag) {
  if (tag_ == tag) return this;
  for (const auto& subview : subviews_) {
    if (View* found = subview->viewWithTag(tag)) return found;
  }
  return nullptr;
}

bool View::isDescendantOfView(const View* view) const {
  if (!view) return false;
  for (const View* v = this; v; v = v->superview_) {
    if (v == view) return true;
  }
  return false;
}

Window* View::window() const {
  const View* root = rootOf(this);
  // The window is the root itself when the root is a Window; otherwise the result is null.
  return dynamic_cast<Window*>(const_cast<View*>(root));
}

// Layout.

void View::setNeedsLayout() {
  needsLayout_ = true;
  markNeedsDisplay();
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    // The flag is cleared before layoutSubviews, so a setNeedsLayout made during layout stays set
    // for the next pass instead of being lost.
    needsLayout_ = false;
    layoutSubviews();
  }
  // The parent lays out before its children, so they see the frames it has just set.
  for (std::size_t i = 0; i < subviews_.size(); ++i) {
    const std::shared_ptr<View> subview = subviews_[i];
    subview->layoutIfNeeded();
  }
}

void View::layoutSubviews() {}

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
  const Rect f = frame();
  // The origin is kept and only the size changes.
  setFrame({f.origin, sizeThatFits(bounds().size)});
}

// Drawing.

void View::drawRect(GraphicsContext&, Rect) {}

void View::setNeedsDisplay() { layer_->setNeedsDisplay(); }

// Hit testing and conversions.

View* View::hitTest(Point point, const Event* event) {
  // A point outside the bounds rejects the whole subtree, even subviews that reach outside it.
  if (isHidden() || alpha() < 0.01 || !userInteractionEnabled_ || !pointInside(point, event)) return nullptr;
  // Runs from the last subview, which is the top-most, so the front view wins.
  for (std::size_t i = subviews_.size(); i-- > 0;) {
    View* subview = subviews_[i].get();
    // The point is carried into the subview's bounds coordinates through the inverse of its layer
    // step.
    const Point local = toSuperlayer(*subview->layer_).inverted().apply(point);
    if (View* hit = subview->hitTest(local, event)) return hit;
  }
  return this;
}

bool View::pointInside(Point point, const Event*) const { return bounds().contains(point); }

Point View::convertPointToView(Point point, const View* view) const { return between(this, view).apply(point); }

Point View::convertPointFromView(Point point, const View* view) const {
  if (view) return view->convertPointToView(point, this);
  // A null view stands for the root, so the point is taken from root coordinates.
  return toRoot(this, false).inverted().apply(point);
}

Rect View::convertRectToView(Rect rect, const View* view) const { return boundingBox(between(this, view), rect); }

Rect View::convertRectFromView(Rect rect, const View* view) const {
  if (view) return view->convertRectToView(rect, this);
  return boundingBox(toRoot(this, false).inverted(), rect);
}

// Gestures.

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  if (!recognizer) return;
  if (recognizer->view_ == this) return;
  // A recognizer belongs to one view at a time and is taken from its old view first.
  if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer.get());
  recognizer->view_ = this;
  recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                         [recognizer](const auto& r) { return r.get() == recognizer; });
  if (it == recognizers_.end()) return;
  (*it)->view_ = nullptr;
  recognizers_.erase(it);
}

Responder* View::nextResponder() const {
  // The controller comes before the superview in the responder chain.
  if (controller_) return controller_;
  return superview_;
}

// Hooks.

void View::willMoveToSuperview(View*) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(Window*) {}
void View::didMoveToWindow() {}
void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}

void View::describe(platform::Dictionary& into) const {
  // A tag of 0 is left out of dumps.
  if (tag_ != 0) into.set("tag", tag_);
}

// Animations.

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion,
                   double delay, AnimationCurve curve) {
  Animator::shared().animate(duration, animations, std::move(completion), delay, curve);
}

void View::setAnimationsEnabled(bool enabled) { Animator::shared().setEnabled(enabled); }

bool View::areAnimationsEnabled() { return Animator::shared().enabled(); }

}  // namespace ui
