#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainLoop.h"

namespace platform::dispatch {
namespace {

// The main queue: its tasks run on the main run loop, on the main thread.
class MainQueue final : public Queue {
 public:
  void async(Task task) override { detail::MainLoop::shared().post(std::move(task)); }
  std::string_view label() const override { return "main"; }
  bool isCurrent() const override { return isMainThread(); }
};

}  // namespace

QueuePtr mainQueue() {
  static const QueuePtr* queue = new QueuePtr(std::make_shared<MainQueue>());  // leaked on purpose
  return *queue;
}

}  // namespace platform::dispatch
