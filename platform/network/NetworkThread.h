#pragma once
// The network thread: one thread of the process with an event loop of its own, on which every
// transfer of the HTTP client and the route watcher run. Started on first use; ended at process
// exit, before the libraries' static objects are destroyed. Internal to the network module.

#include <functional>

namespace platform::network::detail {

// Runs the task on the network thread, after the tasks posted before it. The first call starts the
// thread; it also makes the window system's application object if there is none yet, so the first
// call belongs on the main thread.
void postToNetworkThread(std::function<void()> task);
bool isNetworkThread();

// On the network thread: a task that runs there when the process exits, before the thread ends
// (to delete what was made there). Tasks run in the reverse order of their adding.
void addShutdownTask(std::function<void()> task);

}  // namespace platform::network::detail
