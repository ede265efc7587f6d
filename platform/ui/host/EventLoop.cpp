/*
 * Lets Qt's event loop drive the dispatch main RunLoop. A MainLoopBridge made once holds a QObject
 * parented to the application and a single-shot precise timer; drain runs the RunLoop's due work
 * and rearms the timer for the delay it returns, or stops it when that delay is negative. The
 * RunLoop's wake handler queues a drain onto the context object's thread from any thread. Each
 * entry point first makes sure the bridge exists, then runs Qt's loop.
 */
#include "platform/ui/host/EventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/GuiApplication.h"

namespace ui::host {

namespace {

// Lives on the main thread for the rest of the process.
class MainLoopBridge {
 public:
  MainLoopBridge() {
    // Parented to the application instance, so Qt deletes it with the application; queued calls
    // through it run on its thread.
    context_ = new QObject(QCoreApplication::instance());
    timer_ = new QTimer(context_);
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, context_, [this] { drain(); });
    platform::dispatch::RunLoop::main().setWakeHandler([context = context_] {
      // Any thread: hand the drain to the main thread's event loop.
      QMetaObject::invokeMethod(context, [] { bridge()->drain(); }, Qt::QueuedConnection);
    });
  }

  static MainLoopBridge*& bridge() {
    static MainLoopBridge* instance = nullptr;
    return instance;
  }

  // RunLoop::drain returns the seconds until the next timer, negative when there is none.
  void drain() {
    const double next = platform::dispatch::RunLoop::main().drain();
    if (next < 0) {
      timer_->stop();
      return;
    }
    const double milliseconds = std::ceil(next * 1000.0);
    // A delay of 0.0015 s becomes ceil(1.5) = 2 ms; the 2e9 cap keeps the value inside int.
    timer_->start(static_cast<int>(std::min(milliseconds, 2.0e9)));
  }

 private:
  QObject* context_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace

void integrateMainLoop() {
  // The application object must exist before a QObject can be parented to it.
  platform::gui::ensureApplication();
  if (MainLoopBridge::bridge() == nullptr) {
    MainLoopBridge::bridge() = new MainLoopBridge();  // kept for the life of the process
    // The first drain runs work queued before the bridge existed and arms the timer.
    MainLoopBridge::bridge()->drain();
  }
}

void runEventLoopFor(double seconds) {
  integrateMainLoop();
  // Draining before and after the loop runs pending work even for 0 seconds, where the 0 ms
  // single-shot quits once queued events are processed.
  MainLoopBridge::bridge()->drain();
  QEventLoop loop;
  const double milliseconds = std::ceil(std::max(0.0, seconds) * 1000.0);
  QTimer::singleShot(static_cast<int>(std::min(milliseconds, 2.0e9)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  MainLoopBridge::bridge()->drain();
}

int execEventLoop() {
  integrateMainLoop();
  return QCoreApplication::exec();
}

}  // namespace ui::host
