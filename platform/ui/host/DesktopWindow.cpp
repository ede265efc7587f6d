#include "platform/ui/host/DesktopWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/ImageImpl.h"
#include "platform/ui/DisplayState.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/host/ScreenInput.h"

namespace ui::host {

namespace {

constexpr int kFrameMilliseconds = 16;  // about 60 frames a second at most
constexpr double kPixelsPerPoint = 2;
constexpr int kMouseTouch = 1;

class PhoneWindow : public QRasterWindow {
 public:
  PhoneWindow() {
    const platform::Size points = Screen::main().bounds().size;
    setTitle(QString::fromStdString(platform::Bundle::mainBundle()->displayName()));
    resize(static_cast<int>(points.width * kPixelsPerPoint), static_cast<int>(points.height * kPixelsPerPoint));
    frameTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameTimer_, &QTimer::timeout, [this] {
      if (takeNeedsDisplay() || needsContinuousRedraw()) update();
    });
    frameTimer_.start(kFrameMilliseconds);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), height()), Qt::black);
    const auto screen = renderScreen();
    if (!screen) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target(), screen->impl().image);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    touches_.began(kMouseTouch, toPoints(event->position()));
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (pressed_) touches_.moved(kMouseTouch, toPoints(event->position()));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    touches_.ended(kMouseTouch, toPoints(event->position()));
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!event->isAutoRepeat()) sendShake();
  }

 private:
  // Where the screen is drawn: as large as fits, centred, keeping its proportions.
  QRectF target() const {
    const platform::Size points = Screen::main().bounds().size;
    const double scale = std::min(width() / points.width, height() / points.height);
    const double w = points.width * scale, h = points.height * scale;
    return {(width() - w) / 2, (height() - h) / 2, w, h};
  }
  platform::Point toPoints(QPointF position) const {
    const QRectF area = target();
    const platform::Size points = Screen::main().bounds().size;
    const double scale = area.width() / points.width;
    return {(position.x() - area.x()) / scale, (position.y() - area.y()) / scale};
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

void DesktopWindow::show(std::optional<platform::Point> origin) {
  if (origin) impl_->window.setPosition(static_cast<int>(origin->x), static_cast<int>(origin->y));
  impl_->window.show();
}

}  // namespace ui::host
