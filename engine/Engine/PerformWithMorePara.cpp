/*
 * Runs a task on a dispatch queue, either asynchronously or waiting for it. When asked to wait
 * while the caller already runs on that queue, it runs the task inline instead.
 */
#include "engine/Engine/PerformWithMorePara.h"

namespace PerformWithMorePara {

void runOnQueue(const platform::dispatch::QueuePtr& queue, bool waitUntilDone, platform::dispatch::Task task) {
  if (!queue) return;
  if (!waitUntilDone) {
    queue->async(std::move(task));
    return;
  }
  const bool onMainThreadForMainQueue = queue == platform::dispatch::mainQueue() && platform::dispatch::isMainThread();
  if (onMainThreadForMainQueue || queue->isCurrent()) {
    task();
    return;
  }
  queue->sync(std::move(task));
}

}  // namespace PerformWithMorePara
