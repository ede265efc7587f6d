/*
 * Shows the rendered phone screen in a Qt raster window. PhoneWindow ticks a precise 16 ms timer
 * and asks for a paint only when the display is dirty or animations need continuous redraw;
 * paintEvent fills black and scales renderScreen()'s image into the area screenArea gives for the
 * current window size. Left-button press, drag and release become the began, moved and ended steps
 * of one touch through TouchRouter, with positions mapped to points by pointInScreen, and a key
 * press that is not a repeat sends a shake. DesktopWindow::show picks a desktop screen, sizes and
 * places the window with placeWindow and logs the result.
 */
#include "platform/ui/host/DesktopWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageImpl.h"
#include "platform/ui/DisplayState.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/host/ScreenInput.h"
#include "platform/ui/host/WindowFit.h"

namespace ui::host {

namespace {

constexpr int kFrameMilliseconds = 16;  // about 60 frames a second at most
// The mouse acts as the single touch with id 1.
constexpr int kMouseTouch = 1;
// What a window manager's frame takes at most, as far as the window can know before it is shown:
// a title bar and thin borders. Without a window manager the window simply lies a little lower.
constexpr WindowFrame kFrameAllowance{2, 40, 2, 2};

platform::Size sizeOf(const QWindow& window) {
  return {static_cast<double>(window.width()), static_cast<double>(window.height())};
}

class PhoneWindow : public QRasterWindow {
 public:
  PhoneWindow() {
    setTitle(QString::fromStdString(platform::Bundle::mainBundle()->displayName()));
    frameTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameTimer_, &QTimer::timeout, [this] {
      // update() only schedules a paint; a tick with nothing dirty and no continuous redraw does
      // nothing.
      if (takeNeedsDisplay() || needsContinuousRedraw()) update();
    });
    frameTimer_.start(kFrameMilliseconds);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The black fill covers whatever the scaled screen leaves around it.
    painter.fillRect(QRect(0, 0, width(), height()), Qt::black);
    const auto screen = renderScreen();
    if (!screen) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The area is computed from the window's current size on each paint, so resizing rescales the
    // screen.
    const platform::Rect area = screenArea(sizeOf(*this), Screen::main().bounds().size);
    painter.drawImage(QRectF(area.x(), area.y(), area.width(), area.height()), screen->impl().image);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    touches_.began(kMouseTouch, toPoints(event->position()));
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Moves without a left-button press are ignored.
    if (pressed_) touches_.moved(kMouseTouch, toPoints(event->position()));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A release ends the touch only if this window saw the press that began it.
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    touches_.ended(kMouseTouch, toPoints(event->position()));
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Auto-repeats are ignored, so holding a key sends one shake.
    if (!event->isAutoRepeat()) sendShake();
  }

 private:
  platform::Point toPoints(QPointF position) const {
    return pointInScreen({position.x(), position.y()}, sizeOf(*this), Screen::main().bounds().size);
  }

  QTimer frameTimer_;
  TouchRouter touches_;
  bool pressed_ = false;
};

}  // namespace

struct DesktopWindow::Impl {
  PhoneWindow window;
};

DesktopWindow::DesktopWindow() : impl_(std::make_unique<Impl>()) {}

DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::show(const WindowOptions& options) {
  QWindow& window = impl_->window;
  QScreen* screen =
      options.origin ? QGuiApplication::screenAt(QPointF(options.origin->x, options.origin->y).toPoint()) : nullptr;
  // The primary screen is used when no origin is given or no screen lies at it.
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  // With no screen at all, placeWindow gets an empty available area.
  const QRect free = screen != nullptr ? screen->availableGeometry() : QRect();
  const platform::Rect available(free.x(), free.y(), free.width(), free.height());
  const WindowPlacement placement = placeWindow(available, Screen::main().bounds().size, options, kFrameAllowance);
  window.resize(static_cast<int>(placement.size.width), static_cast<int>(placement.size.height));
  const platform::Point at = options.origin.value_or(placement.frameOrigin);
  // setPosition places the window's content at the given origin; setFramePosition places the
  // frame's outer corner, which is what placeWindow's frameOrigin allows for with kFrameAllowance.
  if (options.origin) {
    window.setPosition(static_cast<int>(at.x), static_cast<int>(at.y));
  } else {
    window.setFramePosition(QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
  }
  // The hint about choosing the scale is appended only when the options leave the scale unset.
  platform::logf("Window at %.3gx: %.0f x %.0f pixels at %.0f,%.0f; the desktop's free area is %d x %d%s",
                 placement.scale, placement.size.width, placement.size.height, at.x, at.y, free.width(), free.height(),
                 options.scale ? "" : " (--window-scale S chooses the scale)");
  window.show();
}

}  // namespace ui::host
