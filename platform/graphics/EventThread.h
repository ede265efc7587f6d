#pragma once
// Private to the platform library: threads of their own running the window system's event loop,
// for Qt objects that deliver their signals where they were made (network transfers, the sound
// output, the accelerometer). Each is started on first use and ended at process exit, before the
// libraries' static objects are destroyed; what was made on it is deleted there by its shutdown
// tasks.

#include <functional>
#include <memory>
#include <string>

namespace platform::gui {

class EventThread {
 public:
  // A thread named `name` in logs; nothing starts until the first post.
  explicit EventThread(std::string name);
  // Process-lifetime objects: make them with `new` or as function statics that are never destroyed.
  EventThread(const EventThread&) = delete;
  EventThread& operator=(const EventThread&) = delete;

  // Runs the task on the thread, after the tasks posted before it. The first call starts the
  // thread; it also makes the window system's application object if there is none yet, so the
  // first call belongs on the main thread. Nothing runs once the process is exiting.
  void post(std::function<void()> task);
  bool isCurrent() const;
  // On the thread: a task that runs there when the process exits, before the thread ends (to delete
  // what was made there). Tasks run in the reverse order of their adding.
  void addShutdownTask(std::function<void()> task);

  struct State;

 private:
  std::string name_;
  State* state_ = nullptr;  // made on first post; lives until the process ends
};

}  // namespace platform::gui
