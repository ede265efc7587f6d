// A plain thread running a Qt event loop, so that Qt objects made on it deliver their signals there.
//
// At exit each started thread deletes what was made on it and ends, before Qt's static objects go:
// otherwise Qt's threads would still be running while the libraries' globals are destroyed under
// them. The earliest step of exit() is the destruction of the exiting thread's thread-local
// objects, before every exit handler and static destructor; a thread-local guard of the process's
// first thread (the one that returns from main) ends the threads there. An exit handler covers an
// exit from another thread. Threads end in the reverse order of their start.

#include "platform/graphics/EventThread.h"

#include <unistd.h>

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/GuiApplication.h"

namespace platform::gui {

namespace {

constexpr auto kShutdownWait = std::chrono::seconds(5);

std::mutex registryMutex;
std::vector<EventThread::State*> startedThreads;  // in start order
std::atomic<bool> shuttingDown{false};

}  // namespace

struct EventThread::State {
  QObject* context = nullptr;  // lives on the thread; receives the posted tasks
  QEventLoop* loop = nullptr;
  std::thread::id id;
  std::thread thread;
  std::vector<std::function<void()>> shutdownTasks;  // the thread only

  std::mutex mutex;
  std::condition_variable changed;
  bool ready = false;
  bool ended = false;
};

namespace {

void run(EventThread::State* state, std::string name) {
  platform::dispatch::setCurrentThreadName(std::move(name));
  QEventLoop loop;
  auto* context = new QObject();  // never destroyed: tasks may be posted until the process ends
  {
    std::lock_guard lock(state->mutex);
    state->context = context;
    state->loop = &loop;
    state->id = std::this_thread::get_id();
    state->ready = true;
  }
  state->changed.notify_all();
  loop.exec();
  {
    std::lock_guard lock(state->mutex);
    state->loop = nullptr;
    state->ended = true;
  }
  state->changed.notify_all();
}

// Runs the shutdown tasks on the thread, ends its loop and joins it.
void shutDownThread(EventThread::State* state) {
  QMetaObject::invokeMethod(
      state->context,
      [state] {
        for (auto task = state->shutdownTasks.rbegin(); task != state->shutdownTasks.rend(); ++task) (*task)();
        state->shutdownTasks.clear();
        state->loop->quit();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(state->mutex);
  if (state->changed.wait_for(lock, kShutdownWait, [state] { return state->ended; })) {
    lock.unlock();
    state->thread.join();
  }
}

// The exit handler: ends every started thread, the last started first.
void shutDownAll() {
  if (shuttingDown.exchange(true)) return;
  std::vector<EventThread::State*> threads;
  {
    std::lock_guard lock(registryMutex);
    threads = startedThreads;
  }
  for (auto state = threads.rbegin(); state != threads.rend(); ++state) shutDownThread(*state);
}

struct ExitGuard {
  ~ExitGuard() { shutDownAll(); }
};

// Called once, when the first thread starts.
void endAtExit() {
  if (::gettid() == ::getpid()) {
    static thread_local ExitGuard guard;
    (void)guard;
  }
  std::atexit(shutDownAll);
}

}  // namespace

EventThread::EventThread(std::string name) : name_(std::move(name)) {}

void EventThread::post(std::function<void()> task) {
  if (shuttingDown.load()) return;  // the process is ending: nothing runs there any more
  State* state = nullptr;
  {
    std::lock_guard lock(registryMutex);
    if (state_ == nullptr) {
      // Qt's event loops need the application object; it is made on the calling (main) thread.
      platform::gui::ensureApplication();
      state = new State();  // lives until the process ends
      state->thread = std::thread(run, state, name_);
      std::unique_lock ready(state->mutex);
      state->changed.wait(ready, [state] { return state->ready; });
      if (startedThreads.empty()) endAtExit();
      startedThreads.push_back(state);
      state_ = state;
    }
    state = state_;
  }
  QMetaObject::invokeMethod(state->context, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

bool EventThread::isCurrent() const {
  std::lock_guard lock(registryMutex);
  return state_ != nullptr && state_->id == std::this_thread::get_id();
}

void EventThread::addShutdownTask(std::function<void()> task) {
  std::lock_guard lock(registryMutex);
  if (state_ != nullptr) state_->shutdownTasks.push_back(std::move(task));
}

}  // namespace platform::gui
