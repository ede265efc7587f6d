#pragma once
// Tells of changes of the host's routes and links, on the network thread. Internal to the network
// module.

#include <functional>

namespace platform::network::detail {

// Starts watching (once per process); `onChange` runs on the network thread after each change.
// Later calls do nothing.
void watchRoutes(std::function<void()> onChange);

}  // namespace platform::network::detail
