#pragma once
// Reachability of the default route (the address 0.0.0.0), with the flags the platform's system
// configuration reports: on this host they come from the route table ("/proc/net/route"). No
// default route: no flags (not reachable). A default route over a wireless interface (one with
// "/sys/class/net/<name>/wireless", or a name beginning with "wl"): Reachable. Over any other
// interface: Reachable | IsWWAN. The device profile's "NetworkStatus" ("none", "wifi" or "wwan")
// pins the answer.
//
// A scheduled target is watched: route changes reported by the kernel (a netlink socket on the
// network thread; where there is none, a check every 2 seconds there) make it read its flags
// again, and each change reaches the callback on the main queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform::network {

namespace ReachabilityFlag {
inline constexpr std::uint32_t Reachable = 0x2;
inline constexpr std::uint32_t ConnectionRequired = 0x4;
inline constexpr std::uint32_t IsWWAN = 0x40000;
}  // namespace ReachabilityFlag

class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  using Callback = std::function<void(Reachability& target, std::uint32_t flags)>;

  static std::shared_ptr<Reachability> forDefaultRoute();
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  // The flags now; nullopt when they cannot be read (no route table).
  std::optional<std::uint32_t> flags() const;

  // Sets the callback (an empty one clears it). True when set.
  bool setCallback(Callback callback);
  // Starts watching from the flags as they are now. True when watching.
  bool scheduleWithMainRunLoop();
  void unscheduleFromMainRunLoop();
  bool isScheduled() const;
  // Reads the flags again; while scheduled, a change since the last reading goes to the callback
  // on the main queue. The watcher calls it on route changes; anyone may.
  void refresh();

  // The flags of a route table's text, with the interfaces' folders under `netClassFolder`.
  static std::uint32_t flagsFromRouteTable(std::string_view routeTable, const std::string& netClassFolder);
  // Tests read another route table and interface folder; empty paths restore the host's.
  static void setSourcesForTesting(std::string routeTablePath, std::string netClassFolder);

 private:
  Reachability() = default;

  mutable std::mutex mutex_;
  Callback callback_;
  bool scheduled_ = false;
  std::optional<std::uint32_t> lastFlags_;
};

}  // namespace platform::network
