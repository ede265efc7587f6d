#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainLoop.h"

namespace platform::dispatch {

RunLoop& RunLoop::main() {
  static RunLoop loop;  // no state of its own: the main loop's state lives in detail::MainLoop
  return loop;
}

void RunLoop::run() { detail::MainLoop::shared().run(); }

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
  return detail::MainLoop::shared().runUntil(predicate, timeoutSeconds);
}

void RunLoop::stop() { detail::MainLoop::shared().stop(); }

double RunLoop::drain() { return detail::MainLoop::shared().drain(); }

void RunLoop::setWakeHandler(std::function<void()> handler) {
  detail::MainLoop::shared().setWakeHandler(std::move(handler));
}

}  // namespace platform::dispatch
