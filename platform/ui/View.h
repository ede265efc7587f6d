#pragma once
// Views: rectangles in a tree that draw, lay out and take touches. A view owns its subviews and
// its layer; the superview is a non-owning back pointer, cleared when the superview goes.
//
// Views are made with std::make_shared (their constructors play initWithFrame:); a view may add
// subviews in its constructor.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

namespace ui {

class ViewController;
class Window;

// Autoresizing: which margins and sizes follow the superview's size changes.
enum AutoresizingMask : unsigned {
  AutoresizingNone = 0,
  AutoresizingFlexibleLeftMargin = 1 << 0,
  AutoresizingFlexibleWidth = 1 << 1,
  AutoresizingFlexibleRightMargin = 1 << 2,
  AutoresizingFlexibleTopMargin = 1 << 3,
  AutoresizingFlexibleHeight = 1 << 4,
  AutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

class View : public Responder, public std::enable_shared_from_this<View> {
 public:
  explicit View(Rect frame = {});
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  Layer& layer() const { return *layer_; }
  const std::shared_ptr<Layer>& layerPointer() const { return layer_; }

  // Geometry (the model values; animations show their way there on screen).
  Rect frame() const;
  virtual void setFrame(Rect frame);
  Rect bounds() const;
  void setBounds(Rect bounds);
  Point center() const;
  void setCenter(Point center);
  AffineTransform transform() const;
  void setTransform(AffineTransform transform);
  double alpha() const;
  void setAlpha(double alpha);
  bool isHidden() const;
  void setHidden(bool hidden);
  // No background colour (nil) draws nothing, as clear.
  std::optional<Color> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);
  bool clipsToBounds() const;
  void setClipsToBounds(bool clips);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

  // The tree.
  View* superview() const { return superview_; }
  std::vector<std::shared_ptr<View>> subviews() const;
  void addSubview(std::shared_ptr<View> view);
  // An index beyond the end puts the view on top.
  void insertSubview(std::shared_ptr<View> view, std::size_t index);
  void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
  void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  void removeFromSuperview();
  // This view or the first descendant (depth first, in subview order) with the tag.
  View* viewWithTag(int tag);
  bool isDescendantOfView(const View* view) const;
  Window* window() const;
  // The controller whose view this is (non-owning), set by ViewController.
  ViewController* viewController() const { return controller_; }

  // Layout.
  void setNeedsLayout();
  void layoutIfNeeded();
  virtual void layoutSubviews();
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();

  // Drawing: the view's own content, in bounds coordinates, after its background.
  virtual void drawRect(GraphicsContext& context, Rect rect);
  void setNeedsDisplay();

  // Hit testing and conversions.
  virtual View* hitTest(Point point, const Event* event);
  virtual bool pointInside(Point point, const Event* event) const;
  Point convertPointToView(Point point, const View* view) const;    // nullptr: the window
  Point convertPointFromView(Point point, const View* view) const;
  Rect convertRectToView(Rect rect, const View* view) const;
  Rect convertRectFromView(Rect rect, const View* view) const;

  // Gestures.
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

  Responder* nextResponder() const override;

  // Hooks of the tree.
  virtual void willMoveToSuperview(View* newSuperview);
  virtual void didMoveToSuperview();
  virtual void willMoveToWindow(Window* newWindow);
  virtual void didMoveToWindow();
  virtual void didAddSubview(View* subview);
  virtual void willRemoveSubview(View* subview);

  // The class name shown in dumps ("UIView", "UILabel", or a system class's own name).
  virtual std::string className() const { return "UIView"; }
  // Extra facts for dumps (text, image resource name ...), added by subclasses.
  virtual void describe(platform::Dictionary& into) const;

  // Animations on the dispatch clock: the changes made inside `animations` to frame, bounds,
  // centre, transform, alpha and background colour are shown over `duration` seconds; the model
  // values are final at once. `completion` runs on the main queue when the animation ends (with
  // false when a later change to the same property interrupted it).
  static void animate(double duration, const std::function<void()>& animations,
                      std::function<void(bool finished)> completion = {}, double delay = 0,
                      AnimationCurve curve = AnimationCurve::EaseInOut);
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();

 protected:
  // For subclasses that back themselves with a layer of their own class.
  View(Rect frame, std::shared_ptr<Layer> layer);

 private:
  friend class ViewController;
  void attachSubview(std::shared_ptr<View> view, std::size_t layerIndex);
  void detachFromSuperview(bool notify);
  // Sends willMoveToWindow (did = false) or didMoveToWindow to this view and its subtree.
  void notifyWindowChange(Window* to, bool did);
  void resizeSubviews(Size oldSize);

  std::shared_ptr<Layer> layer_;
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::optional<Color> backgroundColor_;
  int tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool opaque_ = true;
  bool needsLayout_ = true;
  bool autoresizesSubviews_ = true;
  unsigned autoresizingMask_ = AutoresizingNone;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  ViewController* controller_ = nullptr;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace ui
