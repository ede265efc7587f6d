// The network thread: an event thread (platform/graphics/EventThread) of its own, so that Qt's
// network objects made on it (the access manager, replies, socket notifiers) deliver their signals
// there.

#include "platform/network/NetworkThread.h"

#include "platform/graphics/EventThread.h"

namespace platform::network::detail {

namespace {

gui::EventThread& networkThread() {
  static auto* thread = new gui::EventThread("network");  // lives until the process ends
  return *thread;
}

}  // namespace

void postToNetworkThread(std::function<void()> task) { networkThread().post(std::move(task)); }

bool isNetworkThread() { return networkThread().isCurrent(); }

void addShutdownTask(std::function<void()> task) { networkThread().addShutdownTask(std::move(task)); }

}  // namespace platform::network::detail
