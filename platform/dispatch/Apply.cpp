// Parallel loops over the global queues' pool.

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dispatch/Dispatch.h"

namespace platform::dispatch {

namespace {

// One loop, shared by its caller and its helpers. Helpers hold it, so one that starts late finds
// the iterations all handed out and leaves without touching the caller's work function.
struct ApplyJob {
  const std::function<void(std::size_t)>* work = nullptr;  // valid while iterations remain
  unsigned iterations = 0;
  std::atomic<unsigned> next{0};
  std::atomic<unsigned> done{0};
  std::atomic<bool> failed{false};
  std::mutex errorMutex;
  std::exception_ptr error;

  void run() {
    for (unsigned i = next.fetch_add(1, std::memory_order_relaxed); i < iterations;
         i = next.fetch_add(1, std::memory_order_relaxed)) {
      if (!failed.load(std::memory_order_relaxed)) {
        try {
          (*work)(i);
        } catch (...) {
          std::lock_guard lock(errorMutex);
          if (!error) error = std::current_exception();
          failed = true;
        }
      }
      if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == iterations) done.notify_all();
    }
  }
};

}  // namespace

unsigned availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

void apply(std::size_t iterations, const std::function<void(std::size_t)>& work, unsigned threads,
           Priority priority) {
  if (iterations == 0) return;
  if (threads == 0) threads = availableCores();
  const auto count = static_cast<unsigned>(std::min<std::size_t>(iterations, 0xffffffffu));
  const unsigned helpers = std::min(threads, count) - 1;
  if (helpers == 0 || count != iterations) {
    for (std::size_t i = 0; i < iterations; ++i) work(i);
    return;
  }
  auto job = std::make_shared<ApplyJob>();
  job->work = &work;
  job->iterations = count;
  const QueuePtr queue = globalQueue(priority);
  for (unsigned h = 0; h < helpers; ++h) queue->async([job] { job->run(); });
  job->run();
  for (unsigned done = job->done.load(std::memory_order_acquire); done != count;
       done = job->done.load(std::memory_order_acquire)) {
    job->done.wait(done, std::memory_order_acquire);
  }
  if (job->error) std::rethrow_exception(job->error);
}

}  // namespace platform::dispatch
