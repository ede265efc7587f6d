#pragma once
// Helpers of the guide's tests: waiting on the manual clock for work that runs on other threads
// (label renders, the content file's load), queues whose tasks a test runs when it chooses, and
// pixel checks of rendered labels.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/instru/GCDLabel.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/Image.h"

namespace app_tests {

// Runs the main queue until the predicate holds; the work it waits for runs on pool threads, so
// this waits in real time (at most 20 s) but moves the manual clock by nothing.
inline bool waitUntil(platform::dispatch::ManualClock& clock, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    clock.runPending();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

inline bool waitForRenders(platform::dispatch::ManualClock& clock, const GCDLabel& label) {
  return waitUntil(clock, [&label] { return label.rendersInFlight() == 0; });
}

// A queue that keeps its tasks until the test runs them, in the order the test picks.
class HeldQueue : public platform::dispatch::Queue {
 public:
  void async(platform::dispatch::Task task) override { tasks_.push_back(std::move(task)); }
  std::string_view label() const override { return "held"; }
  bool isCurrent() const override { return false; }
  bool empty() const { return tasks_.empty(); }
  void runAll() {
    while (!tasks_.empty()) {
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      task();
    }
  }

 private:
  std::deque<platform::dispatch::Task> tasks_;
};

// While alive, every label render goes to a new HeldQueue, listed in the order the renders began.
class HeldRenders {
 public:
  HeldRenders() {
    GCDLabel::setRenderQueueFactoryForTesting([this] {
      queues_.push_back(std::make_shared<HeldQueue>());
      return queues_.back();
    });
  }
  ~HeldRenders() { GCDLabel::setRenderQueueFactoryForTesting({}); }
  HeldQueue& operator[](std::size_t index) { return *queues_.at(index); }
  std::size_t size() const { return queues_.size(); }

 private:
  std::vector<std::shared_ptr<HeldQueue>> queues_;
};

inline bool nearColor(std::uint32_t argb, platform::Color color, int tolerance) {
  const std::uint32_t want = color.argb();
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((argb >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > tolerance)
      return false;
  }
  return true;
}

// Pixels of a picture inside a rectangle of points that are close to a colour.
inline int countColor(const platform::Image& image, platform::Rect points, platform::Color color, int tolerance = 24) {
  const double s = image.scale();
  int count = 0;
  for (int y = static_cast<int>(points.minY() * s); y < static_cast<int>(points.maxY() * s); ++y) {
    for (int x = static_cast<int>(points.minX() * s); x < static_cast<int>(points.maxX() * s); ++x) {
      if (nearColor(image.pixel(x, y), color, tolerance)) ++count;
    }
  }
  return count;
}

}  // namespace app_tests
