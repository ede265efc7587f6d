#pragma once
// Layers: the render tree. Every view is backed by a layer; free layers (emitters, the camera
// preview, sprite scenes, plain sublayers) stand beside the layers of subviews in one ordered
// list of sublayers, drawn back to front.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace ui {

using platform::AffineTransform;
using platform::Color;
using platform::EdgeInsets;
using platform::GraphicsContext;
using platform::Image;
using platform::Point;
using platform::Rect;
using platform::Size;

class View;

// How contents are placed in the bounds (the view's content mode maps onto it).
enum class ContentMode {
  ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
  TopLeft, TopRight, BottomLeft, BottomRight
};

class Layer : public std::enable_shared_from_this<Layer> {
 public:
  Layer();
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // Geometry. The layer is placed by `position` (its centre in the superlayer's coordinates) and
  // the size of `bounds`; `transform` applies about the centre. `frame` is derived: with the
  // identity transform it is the rectangle of that size centred on the position; otherwise the
  // bounding box of the transformed bounds. Setting the frame sets position and bounds size.
  Rect frame() const;
  void setFrame(Rect frame);
  Rect bounds() const { return bounds_; }
  void setBounds(Rect bounds);
  Point position() const { return position_; }
  void setPosition(Point position);
  AffineTransform affineTransform() const { return transform_; }
  void setAffineTransform(AffineTransform transform);

  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks);
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color color);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  Color borderColor() const { return borderColor_; }
  void setBorderColor(Color color);
  const std::shared_ptr<Image>& contents() const { return contents_; }
  void setContents(std::shared_ptr<Image> image);
  ContentMode contentsGravity() const { return contentsGravity_; }
  void setContentsGravity(ContentMode mode);
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // The tree. The superlayer is a non-owning back pointer, cleared when the superlayer goes.
  Layer* superlayer() const { return superlayer_; }
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  void addSublayer(std::shared_ptr<Layer> layer);
  // An index beyond the end puts the layer on top of those present.
  void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
  void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
  void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
  void removeFromSuperlayer();
  // Removes, in one pass, every sublayer for which `remove` answers true.
  void removeSublayersIf(const std::function<bool(const Layer& sublayer)>& remove);

  // The view this layer backs, or nullptr for a free layer (non-owning).
  View* view() const { return view_; }

  // Own content, drawn after the background and contents and before the sublayers, in the
  // layer's bounds coordinates. Subclasses (emitters, scenes, previews) override it.
  virtual void draw(GraphicsContext& context);
  // Asks for a new frame of the window showing this layer.
  void setNeedsDisplay();
  // Whether the layer changes every frame by itself (emitters, scenes): the window then redraws
  // continuously while it is on screen.
  virtual bool isContinuouslyAnimating() const { return false; }

  // Key-value paths ("emitterCells.fire.birthRate"); the base class knows none. False (and a
  // console line) for an unknown path.
  virtual bool setValueForKeyPath(std::string_view keyPath, const platform::Value& value);

  // Presentation: the values shown now, with running animations applied (see Animation.h).
  struct Presentation {
    Point position;
    Rect bounds;
    AffineTransform transform;
    double opacity = 1;
    Color backgroundColor;
  };
  Presentation presentation() const;
  // Class name shown in dumps of the tree.
  virtual std::string className() const { return "CALayer"; }

 protected:
  // Sets a property that shows on screen; a changed value asks for a new frame.
  template <typename T>
  void setDrawnValue(T& field, const T& value) {
    if (field == value) return;
    field = value;
    setNeedsDisplay();
  }

 private:
  friend class View;
  friend class Animator;
  void setView(View* view) { view_ = view; }

  Point position_;
  Rect bounds_;
  AffineTransform transform_;
  double opacity_ = 1;
  bool hidden_ = false;
  bool masksToBounds_ = false;
  Color backgroundColor_ = Color::clear();
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  Color borderColor_ = Color::black();
  std::shared_ptr<Image> contents_;
  ContentMode contentsGravity_ = ContentMode::ScaleToFill;
  std::string name_;
  Layer* superlayer_ = nullptr;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  View* view_ = nullptr;
};

}  // namespace ui
