#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/dispatch/Dispatch.h"

namespace platform::dispatch {
namespace {

struct Registry {
  std::mutex mutex;
  std::condition_variable gone;
  std::vector<StoppableWork*> alive;  // not owned: each removes itself when it goes
  int stopping = 0;                   // stopAll calls waiting: work made meanwhile starts stopped
};

Registry& registry() {
  static Registry* shared = new Registry();  // lives until the process ends: work may outlive main
  return *shared;
}

}  // namespace

StoppableWork::StoppableWork() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.alive.push_back(this);
  if (r.stopping > 0) stopRequested_ = true;
}

StoppableWork::~StoppableWork() {
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    r.alive.erase(std::find(r.alive.begin(), r.alive.end(), this));
  }
  r.gone.notify_all();
}

void StoppableWork::stopAll() {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  for (StoppableWork* work : r.alive) work->stopRequested_ = true;
  ++r.stopping;
  r.gone.wait(lock, [&r] { return r.alive.empty(); });
  --r.stopping;
}

}  // namespace platform::dispatch
