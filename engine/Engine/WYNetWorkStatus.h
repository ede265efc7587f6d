#pragma once
// The network status of the device: one shared instance that watches the default route's
// reachability and keeps the current status. Every start of watching (when the flags can be read)
// and every change of the route's reachability posts kWYNetWorkStatusTypeChanged on the default
// notification center with the shared instance as object. The shared instance is made and used on
// the main thread; its watcher reports there too.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/network/Reachability.h"

inline constexpr const char* kWYNetWorkStatusTypeChanged = "kWYNetWorkStatusTypeChanged";

enum WYNetWorkStatusType : int {
  WYNetWorkStatusTypeNone = 0,
  WYNetWorkStatusTypeWWAN = 1,
  WYNetWorkStatusTypeWiFi = 2,
};

class WYNetWorkStatus {
 public:
  // The shared instance, made and started on first use.
  static std::shared_ptr<WYNetWorkStatus> sharedNetWorkStatusSingleton();
  // Stops watching and drops the shared instance.
  static void releaseNetWorkStatusSingleton();

  ~WYNetWorkStatus();
  WYNetWorkStatus(const WYNetWorkStatus&) = delete;
  WYNetWorkStatus& operator=(const WYNetWorkStatus&) = delete;

  int statusType() const { return statusType_.load(); }
  void setNetWorkStatus(int status) { statusType_.store(status); }
  void startListenNetWorkStatus();
  void stopListenNetWorkStatus();

  const std::shared_ptr<platform::network::Reachability>& defaultRouteReachability() const {
    return defaultRouteReachability_;
  }

  // The status that reachability flags stand for, tried in order: a connection required without
  // WWAN, or not reachable: none; WWAN: WWAN; otherwise Wi-Fi.
  static int statusFromFlags(std::uint32_t flags);

 private:
  WYNetWorkStatus() = default;

  std::shared_ptr<platform::network::Reachability> defaultRouteReachability_;
  std::atomic<int> statusType_{WYNetWorkStatusTypeNone};
};

// The reachability callback: sets the status of `info` (a WYNetWorkStatus) from the flags, then
// posts kWYNetWorkStatusTypeChanged with the shared instance.
void ReachabilityCallback(platform::network::Reachability& target, std::uint32_t flags, void* info);
