#include <deque>
#include <future>
#include <mutex>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/ThreadContext.h"
#include "platform/dispatch/ThreadPool.h"

namespace platform::dispatch {
namespace {

// A serial queue: one task at a time, in the order queued. While it has work, one pool job drains
// it; a sync caller takes its turn in the line and runs its task on its own thread.
class SerialQueue final : public Queue, public std::enable_shared_from_this<SerialQueue> {
 public:
  explicit SerialQueue(std::string label) : label_(std::move(label)) {}

  void async(Task task) override {
    std::lock_guard lock(mutex_);
    items_.push_back(Item{std::move(task), nullptr});
    if (!busy_) {
      busy_ = true;
      schedule();
    }
  }

  void sync(Task task) override {
    if (isCurrent()) {
      task();
      return;
    }
    std::promise<void> turn;
    std::future<void> turnCame;
    {
      std::lock_guard lock(mutex_);
      if (busy_) {
        turnCame = turn.get_future();
        items_.push_back(Item{nullptr, &turn});
      } else {
        busy_ = true;
      }
    }
    if (turnCame.valid()) turnCame.wait();  // the queue is ours from here on
    struct Release {
      SerialQueue& queue;
      ~Release() { queue.release(); }
    } release{*this};
    detail::TaskScope scope(this, label_);
    task();
  }

  std::string_view label() const override { return label_; }
  bool isCurrent() const override { return detail::isRunningTaskOf(this); }

 private:
  struct Item {
    Task task;
    std::promise<void>* turn = nullptr;  // a sync caller waiting for its turn
  };
  static constexpr int kBatch = 64;  // tasks run before the pool thread is offered to others

  // Called with the lock held and busy_ set.
  void schedule() {
    detail::ThreadPool::shared().submit(Priority::Default, [self = shared_from_this()] {
      self->drainItems();
    });
  }

  // Gives up the queue after a sync task.
  void release() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) {
      busy_ = false;
    } else {
      schedule();
    }
  }

  void drainItems() {
    detail::TaskScope scope(this, label_);
    for (int run = 0;; ++run) {
      Item item;
      {
        std::lock_guard lock(mutex_);
        if (items_.empty()) {
          busy_ = false;
          return;
        }
        if (run == kBatch) {
          schedule();
          return;
        }
        item = std::move(items_.front());
        items_.pop_front();
      }
      if (item.turn) {
        item.turn->set_value();  // the waiting caller owns the queue now
        return;
      }
      detail::runGuarded(item.task);  // what it throws must not leave the queue busy for ever
    }
  }

  const std::string label_;
  std::mutex mutex_;
  std::deque<Item> items_;
  bool busy_ = false;  // a pool job or a sync caller owns the queue
};

}  // namespace

QueuePtr createSerialQueue(std::string label) { return std::make_shared<SerialQueue>(std::move(label)); }

}  // namespace platform::dispatch
