// The renderer: draws layer trees back to front with their presentation values; the screen
// also gets the status bar among its windows (StatusBar.h).
//
// Per layer: its place (position, transform about the centre) and opacity, the background colour
// (rounded by the corner radius), the contents placed by the gravity, the border, the view's
// drawRect and the layer's own draw, then the sublayers. masksToBounds clips to the bounds;
// hidden layers and layers of no opacity are skipped. The renderer is a hot path: it makes no
// heap allocation of its own per layer.

#include <algorithm>
#include <cmath>

#include "platform/graphics/GuiApplication.h"
#include "platform/ui/DisplayState.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Where contents of `size` points go in `bounds` for a gravity.
Rect placeContents(ContentMode mode, Size size, Rect bounds) {
  const double w = size.width, h = size.height;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      if (w <= 0 || h <= 0) return bounds;
      const double sx = bounds.width() / w, sy = bounds.height() / h;
      const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      return {bounds.midX() - w * s / 2, bounds.midY() - h * s / 2, w * s, h * s};
    }
    default: break;
  }
  double x = bounds.midX() - w / 2, y = bounds.midY() - h / 2;
  switch (mode) {
    case ContentMode::Top: y = bounds.minY(); break;
    case ContentMode::Bottom: y = bounds.maxY() - h; break;
    case ContentMode::Left: x = bounds.minX(); break;
    case ContentMode::Right: x = bounds.maxX() - w; break;
    case ContentMode::TopLeft: x = bounds.minX(), y = bounds.minY(); break;
    case ContentMode::TopRight: x = bounds.maxX() - w, y = bounds.minY(); break;
    case ContentMode::BottomLeft: x = bounds.minX(), y = bounds.maxY() - h; break;
    case ContentMode::BottomRight: x = bounds.maxX() - w, y = bounds.maxY() - h; break;
    default: break;
  }
  return {x, y, w, h};
}

// Whether `rect` (points, under the context's transform) may touch the device clip.
bool mayShow(const AffineTransform& t, Rect rect, Rect clip) {
  const Point corners[] = {t.apply(rect.origin), t.apply({rect.maxX(), rect.minY()}),
                           t.apply({rect.minX(), rect.maxY()}), t.apply({rect.maxX(), rect.maxY()})};
  double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return x1 > clip.minX() && x0 < clip.maxX() && y1 > clip.minY() && y0 < clip.maxY();
}

struct Pass {
  GraphicsContext& context;
  bool continuous = false;  // a continuously animating layer was drawn
};

void drawTree(Pass& pass, Layer& layer, double parentAlpha);

// The layer's own drawing and its sublayers, in its bounds coordinates (context set up).
void drawBody(Pass& pass, Layer& layer, const Layer::Presentation& p, double alpha) {
  GraphicsContext& ctx = pass.context;
  const Rect bounds = p.bounds;
  ctx.setAlpha(alpha);
  if (layer.masksToBounds()) ctx.clipToRect(bounds);
  if (mayShow(ctx.transform(), bounds, ctx.deviceClip())) {
    if (p.backgroundColor.a > 0) {
      if (layer.cornerRadius() > 0) {
        ctx.fillRoundedRect(bounds, layer.cornerRadius(), p.backgroundColor);
      } else {
        ctx.fillRect(bounds, p.backgroundColor);
      }
    }
    if (const auto& image = layer.contents()) {
      ctx.drawImage(*image, placeContents(layer.contentsGravity(), image->size(), bounds));
    }
    if (layer.borderWidth() > 0 && layer.borderColor().a > 0) {
      const double w = layer.borderWidth();
      const Rect inner = bounds.insetBy(w / 2, w / 2);
      if (layer.cornerRadius() > 0) {
        ctx.strokeRoundedRect(inner, std::max(0.0, layer.cornerRadius() - w / 2), layer.borderColor(), w);
      } else {
        ctx.strokeRect(inner, layer.borderColor(), w);
      }
    }
    if (View* view = layer.view()) view->drawRect(ctx, bounds);
  } else if (layer.masksToBounds()) {
    return;  // nothing of it or below it can show
  }
  // Custom layers (emitters, scenes) may draw outside their bounds: always asked.
  layer.draw(ctx);
  if (layer.isContinuouslyAnimating()) pass.continuous = true;
  const auto& sublayers = layer.sublayers();
  for (std::size_t i = 0; i < sublayers.size(); ++i) drawTree(pass, *sublayers[i], alpha);
}

void drawTree(Pass& pass, Layer& layer, double parentAlpha) {
  if (layer.isHidden()) return;
  const Layer::Presentation p = layer.presentation();
  const double alpha = parentAlpha * p.opacity;
  if (alpha <= 0) return;
  GraphicsContext& ctx = pass.context;
  const platform::GraphicsStateScope saved(ctx);  // view code runs inside: restored however it ends
  if (p.transform.isIdentity()) {
    ctx.translate(p.position.x - p.bounds.midX(), p.position.y - p.bounds.midY());
  } else {
    ctx.translate(p.position.x, p.position.y);
    ctx.concat(p.transform);
    ctx.translate(-p.bounds.midX(), -p.bounds.midY());
  }
  drawBody(pass, layer, p, alpha);
}

// The screen's bitmap, kept from frame to frame (a new one costs more than the drawing).
platform::ImageContext& screenContext(Size points, double scale) {
  static platform::ImageContext* context = nullptr;  // never destroyed: may outlive the window system
  static Size size;
  static double contextScale = 0;
  if (!context || size != points || contextScale != scale) {
    delete context;
    context = new platform::ImageContext(points, scale, true);
    size = points;
    contextScale = scale;
  }
  return *context;
}

}  // namespace

std::shared_ptr<platform::Image> renderScreen() {
  platform::gui::ensureApplication();
  const Screen& screen = Screen::main();
  const Rect bounds = screen.bounds();
  platform::ImageContext& image = screenContext(bounds.size, screen.scale());
  image.beginFrame();  // every pixel is drawn anew below
  GraphicsContext& ctx = image.context();
  Pass pass{ctx};
  {
    const platform::GraphicsStateScope saved(ctx);  // the context is kept for the next frame
    ctx.fillRect(bounds, Color::black());
    const std::vector<Window*> windows = Window::windows();
    for (Window* window : windows) window->layoutIfNeeded();
    StatusBar& bar = StatusBar::shared();
    bool barPending = bar.update();
    takeNeedsDisplay();  // what layout changed is in this frame
    // The status bar goes over the normal windows, under the HUD and alerts.
    for (Window* window : windows) {
      if (barPending && window->windowLevel() >= kStatusBarWindowLevel) {
        drawTree(pass, bar.layer(), 1);
        barPending = false;
      }
      drawTree(pass, window->layer(), 1);
    }
    if (barPending) drawTree(pass, bar.layer(), 1);
  }
  setContinuousLayerOnScreen(pass.continuous);
  return image.sharedFrame();  // no copy: the next frame takes new pixels while this one is held
}

std::shared_ptr<platform::Image> renderView(const View& view, double scale) {
  platform::gui::ensureApplication();
  View& root = const_cast<View&>(view);
  root.layoutIfNeeded();
  Layer& layer = root.layer();
  const Layer::Presentation p = layer.presentation();
  platform::ImageContext image(p.bounds.size, scale);
  GraphicsContext& ctx = image.context();
  Pass pass{ctx};
  {
    const platform::GraphicsStateScope saved(ctx);
    ctx.translate(-p.bounds.x(), -p.bounds.y());
    drawBody(pass, layer, p, p.opacity);
  }
  return image.image();
}

}  // namespace ui
