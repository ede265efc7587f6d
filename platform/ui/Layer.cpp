/*
 * Implements layer geometry, drawn properties and the sublayer tree. Bounds, position, transform,
 * opacity and background colour are assigned inside Animator::shared().change; the other drawn
 * properties go through setDrawnValue. Sublayers are owned by shared pointers in the parent's
 * list, and superlayer_ is a raw back pointer that the insert and remove methods keep in step with
 * that list. presentation() starts from the model values and lets the Animator apply its running
 * animations to them.
 */
#include "platform/ui/Layer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/DisplayState.h"

namespace ui {

using Property = Animator::Property;

Layer::Layer() = default;

Layer::~Layer() {
  // Sublayers can outlive this layer through other owners, so their back pointers are cleared. The
  // Animator is then told to forget this layer.
  for (auto& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
  Animator::shared().forget(this);
}

Rect Layer::frame() const {
  const double w = bounds_.width(), h = bounds_.height();
  // Example: position (100, 50) with 40×20 bounds gives the frame (80, 40, 40, 20).
  if (transform_.isIdentity()) return {position_.x - w / 2, position_.y - h / 2, w, h};
  // The bounding box of the bounds' corners, transformed about the centre.
  const Point corners[] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
  // The first corner seeds the minimums and maximums (i == 0); later corners widen them.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int i = 0; i < 4; ++i) {
    const Point p = transform_.apply(corners[i]);
    x0 = i == 0 ? p.x : std::min(x0, p.x);
    y0 = i == 0 ? p.y : std::min(y0, p.y);
    x1 = i == 0 ? p.x : std::max(x1, p.x);
    y1 = i == 0 ? p.y : std::max(y1, p.y);
  }
  // Example: a 90° rotation of 40×20 bounds gives a 20×40 box. At position (100, 50) the frame is
  // (90, 30, 20, 40).
  return {position_.x + x0, position_.y + y0, x1 - x0, y1 - y0};
}

void Layer::setFrame(Rect frame) {
  // The transformed box is centred on position + translation; its size follows the bounds through
  // the transform only when that is a plain scale (a rotated frame keeps the bounds' size).
  const AffineTransform& t = transform_;
  // The transform's translation shifts the box, so the position is the frame's centre minus tx and
  // ty.
  setPosition({frame.midX() - t.tx, frame.midY() - t.ty});
  Size size = bounds_.size;
  // A plain scale divides the frame size by the scale's magnitude: a frame 100 wide with a = 2
  // gives bounds 50 wide. Rotation or shear keeps the bounds' size, so only the position moves.
  if (t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0) {
    size = {frame.width() / std::fabs(t.a), frame.height() / std::fabs(t.d)};
  }
  setBounds({bounds_.origin, size});
}

void Layer::setBounds(Rect bounds) {
  // An equal value skips both the Animator and the redraw.
  if (bounds == bounds_) return;
  Animator::shared().change(*this, Property::Bounds, [&] { bounds_ = bounds; });
  markNeedsDisplay();
}

void Layer::setPosition(Point position) {
  if (position == position_) return;
  Animator::shared().change(*this, Property::Position, [&] { position_ = position; });
  markNeedsDisplay();
}

void Layer::setAffineTransform(AffineTransform transform) {
  if (transform == transform_) return;
  Animator::shared().change(*this, Property::Transform, [&] { transform_ = transform; });
  markNeedsDisplay();
}

void Layer::setOpacity(double opacity) {
  // The value is clamped before the comparison, so setting 1.5 on a fully opaque layer does
  // nothing.
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (opacity == opacity_) return;
  Animator::shared().change(*this, Property::Opacity, [&] { opacity_ = opacity; });
  markNeedsDisplay();
}

void Layer::setBackgroundColor(Color color) {
  if (color == backgroundColor_) return;
  Animator::shared().change(*this, Property::BackgroundColor, [&] { backgroundColor_ = color; });
  markNeedsDisplay();
}

void Layer::setHidden(bool hidden) { setDrawnValue(hidden_, hidden); }
void Layer::setMasksToBounds(bool masks) { setDrawnValue(masksToBounds_, masks); }
// A negative radius or border width becomes 0.
void Layer::setCornerRadius(double radius) { setDrawnValue(cornerRadius_, std::max(0.0, radius)); }
void Layer::setBorderWidth(double width) { setDrawnValue(borderWidth_, std::max(0.0, width)); }
void Layer::setBorderColor(Color color) { setDrawnValue(borderColor_, color); }
void Layer::setContents(std::shared_ptr<Image> image) { setDrawnValue(contents_, image); }
void Layer::setContentsGravity(ContentMode mode) { setDrawnValue(contentsGravity_, mode); }

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), sublayers_.size()); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
  // A null layer, or this layer itself, is ignored.
  if (!layer || layer.get() == this) return;
  // Walks up the ancestors. Inserting an ancestor would close a loop, so that call returns without
  // doing anything.
  for (const Layer* up = superlayer_; up; up = up->superlayer_) {
    if (up == layer.get()) return;  // would make a cycle
  }
  // Detaching first means that moving a layer within this same list counts the index without its
  // old slot.
  if (layer->superlayer_) layer->removeFromSuperlayer();
  // An index past the end is clamped to the end, which puts the layer on top.
  index = std::min(index, sublayers_.size());
  layer->superlayer_ = this;
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
  markNeedsDisplay();
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
  if (!layer) return;
  // The layer is detached before the sibling is searched for, so the index found already excludes
  // it.
  if (layer->superlayer_) layer->removeFromSuperlayer();
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == sibling; });
  // If the sibling is not found, `it` is the end, so the layer goes on top, not at the bottom.
  insertSublayer(std::move(layer), static_cast<std::size_t>(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
  if (!layer) return;
  if (layer->superlayer_) layer->removeFromSuperlayer();
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == sibling; });
  // The layer goes just after the sibling, or on top if the sibling is absent.
  insertSublayer(std::move(layer), it == sublayers_.end() ? sublayers_.size()
                                                          : static_cast<std::size_t>(it - sublayers_.begin()) + 1);
}

void Layer::removeFromSuperlayer() {
  Layer* parent = superlayer_;
  if (!parent) return;
  auto& list = parent->sublayers_;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& l) { return l.get() == this; });
  // The back pointer is cleared even if the parent's list does not hold this layer.
  superlayer_ = nullptr;
  if (it == list.end()) return;
  // The parent's entry may be the last owner, so `keep` holds the layer until the call returns.
  const std::shared_ptr<Layer> keep = std::move(*it);  // this layer lives to the end of the call
  list.erase(it);
  markNeedsDisplay();
}

void Layer::removeSublayersIf(const std::function<bool(const Layer& sublayer)>& remove) {
  // stable_partition keeps the order of the layers that stay, which is their drawing order.
  const auto gone = std::stable_partition(sublayers_.begin(), sublayers_.end(),
                                          [&](const std::shared_ptr<Layer>& layer) { return !remove(*layer); });
  if (gone == sublayers_.end()) return;
  // Kept to the end of the call: a layer may go with its last owner here.
  std::vector<std::shared_ptr<Layer>> removed(std::make_move_iterator(gone), std::make_move_iterator(sublayers_.end()));
  sublayers_.erase(gone, sublayers_.end());
  // The `removed` vector keeps these layers alive while their back pointers are cleared.
  for (const auto& layer : removed) layer->superlayer_ = nullptr;
  markNeedsDisplay();
}

// The base layer has no content of its own.
void Layer::draw(GraphicsContext&) {}

void Layer::setNeedsDisplay() { markNeedsDisplay(); }

bool Layer::setValueForKeyPath(std::string_view keyPath, const platform::Value&) {
  // The base class accepts no key path: it logs each one and returns false. Subclasses that know
  // paths override this.
  platform::log("setValue:forKeyPath: unknown key path " + std::string(keyPath));
  return false;
}

Layer::Presentation Layer::presentation() const {
  // Starts from the model values; the Animator then applies whatever animations are running.
  Presentation p{position_, bounds_, transform_, opacity_, backgroundColor_};
  Animator::shared().applyTo(*this, p);
  return p;
}

}  // namespace ui
