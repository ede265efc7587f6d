#include <array>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/ThreadContext.h"
#include "platform/dispatch/ThreadPool.h"

namespace platform::dispatch {
namespace {

// A concurrent queue: its tasks go straight to the thread pool at its priority.
class GlobalQueue final : public Queue {
 public:
  GlobalQueue(Priority priority, std::string_view label) : priority_(priority), label_(label) {}

  void async(Task task) override {
    detail::ThreadPool::shared().submit(priority_, [this, task = std::move(task)] {
      detail::TaskScope scope(this, label_);
      detail::runGuarded(task);
    });
  }

  // Tasks of a concurrent queue need not wait for each other: run on the calling thread.
  void sync(Task task) override {
    detail::TaskScope scope(this, label_);
    task();
  }

  std::string_view label() const override { return label_; }
  bool isCurrent() const override { return detail::isRunningTaskOf(this); }

 private:
  Priority priority_;
  std::string_view label_;
};

}  // namespace

QueuePtr globalQueue(Priority priority) {
  // Leaked on purpose: pool threads may run their tasks during static destruction.
  static const std::array<QueuePtr, 4>* queues = new std::array<QueuePtr, 4>{
      std::make_shared<GlobalQueue>(Priority::High, "global.high"),
      std::make_shared<GlobalQueue>(Priority::Default, "global.default"),
      std::make_shared<GlobalQueue>(Priority::Low, "global.low"),
      std::make_shared<GlobalQueue>(Priority::Background, "global.background")};
  return (*queues)[static_cast<std::size_t>(priority)];
}

}  // namespace platform::dispatch
