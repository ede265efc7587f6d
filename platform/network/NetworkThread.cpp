// The network thread: a plain thread running a Qt event loop, so that Qt's network objects made on
// it (the access manager, replies, socket notifiers) deliver their signals there.
//
// At exit the thread deletes what was made on it (the access manager stops its own HTTP thread
// then) and ends, before Qt's static objects go: otherwise Qt's threads would still be running
// while the libraries' globals are destroyed under them. The earliest step of exit() is the
// destruction of the exiting thread's thread-local objects, before every exit handler and static
// destructor; a thread-local guard of the process's first thread (the one that returns from main)
// ends the network thread there. An exit handler covers an exit from another thread.

#include "platform/network/NetworkThread.h"

#include <unistd.h>

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/GuiApplication.h"

namespace platform::network::detail {

namespace {

constexpr auto ShutdownWait = std::chrono::seconds(5);

struct NetworkThread {
  QObject* context = nullptr;  // lives on the network thread; receives the posted tasks
  QEventLoop* loop = nullptr;
  std::thread::id id;
  std::thread thread;
  std::vector<std::function<void()>> shutdownTasks;  // network thread only

  std::mutex mutex;
  std::condition_variable changed;
  bool ready = false;
  bool ended = false;
};

std::atomic<NetworkThread*> running{nullptr};
std::mutex startMutex;
std::atomic<bool> shuttingDown{false};

void run(NetworkThread* thread) {
  platform::dispatch::setCurrentThreadName("network");
  QEventLoop loop;
  auto* context = new QObject();  // never destroyed: tasks may be posted until the process ends
  {
    std::lock_guard lock(thread->mutex);
    thread->context = context;
    thread->loop = &loop;
    thread->id = std::this_thread::get_id();
    thread->ready = true;
  }
  thread->changed.notify_all();
  loop.exec();
  {
    std::lock_guard lock(thread->mutex);
    thread->loop = nullptr;
    thread->ended = true;
  }
  thread->changed.notify_all();
}

// The exit handler: runs the shutdown tasks on the network thread, ends its loop and joins it.
void shutDown() {
  NetworkThread* thread = running.load(std::memory_order_acquire);
  if (thread == nullptr || shuttingDown.exchange(true)) return;
  QMetaObject::invokeMethod(
      thread->context,
      [thread] {
        for (auto task = thread->shutdownTasks.rbegin(); task != thread->shutdownTasks.rend(); ++task) (*task)();
        thread->shutdownTasks.clear();
        thread->loop->quit();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(thread->mutex);
  if (thread->changed.wait_for(lock, ShutdownWait, [thread] { return thread->ended; })) {
    lock.unlock();
    thread->thread.join();
  }
}

struct ExitGuard {
  ~ExitGuard() { shutDown(); }
};

void endAtExit() {
  if (::gettid() == ::getpid()) {
    static thread_local ExitGuard guard;
    (void)guard;
  }
  std::atexit(shutDown);
}

NetworkThread* start() {
  // Qt's event loops need the application object; it is made on the calling (main) thread.
  platform::gui::ensureApplication();
  auto* thread = new NetworkThread();  // lives until the process ends
  thread->thread = std::thread(run, thread);
  std::unique_lock lock(thread->mutex);
  thread->changed.wait(lock, [thread] { return thread->ready; });
  return thread;
}

NetworkThread& networkThread() {
  if (NetworkThread* thread = running.load(std::memory_order_acquire)) return *thread;
  std::lock_guard lock(startMutex);
  if (NetworkThread* thread = running.load(std::memory_order_relaxed)) return *thread;
  NetworkThread* thread = start();
  running.store(thread, std::memory_order_release);
  endAtExit();
  return *thread;
}

}  // namespace

void postToNetworkThread(std::function<void()> task) {
  if (shuttingDown.load()) return;  // the process is ending: nothing runs there any more
  QMetaObject::invokeMethod(networkThread().context, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

bool isNetworkThread() {
  NetworkThread* thread = running.load(std::memory_order_acquire);
  return thread != nullptr && thread->id == std::this_thread::get_id();
}

void addShutdownTask(std::function<void()> task) { networkThread().shutdownTasks.push_back(std::move(task)); }

}  // namespace platform::network::detail
