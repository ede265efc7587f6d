/*
 * Keeps one shared network-status instance that watches the default route. The first request
 * creates it and starts listening; release stops listening and drops it. Starting reads the
 * current flags once, stores the status mapped by statusFromFlags and posts the change
 * notification. It then registers ReachabilityCallback with the raw instance pointer and schedules
 * it on the main run loop, so later flag changes arrive through that callback.
 */
#include "engine/Engine/WYNetWorkStatus.h"

#include "platform/foundation/NotificationCenter.h"

namespace {

// Made and dropped on the main thread only, without a lock.
std::shared_ptr<WYNetWorkStatus>& sharedInstance() {
  static std::shared_ptr<WYNetWorkStatus> instance;
  return instance;
}

}  // namespace

std::shared_ptr<WYNetWorkStatus> WYNetWorkStatus::sharedNetWorkStatusSingleton() {
  auto& instance = sharedInstance();
  if (!instance) {
    // The constructor is private, so the instance is built with new inside the class rather than
    // through make_shared.
    instance.reset(new WYNetWorkStatus());
    instance->startListenNetWorkStatus();
  }
  return instance;
}

void WYNetWorkStatus::releaseNetWorkStatusSingleton() {
  auto& instance = sharedInstance();
  if (!instance) return;
  instance->stopListenNetWorkStatus();
  instance.reset();
}

WYNetWorkStatus::~WYNetWorkStatus() { stopListenNetWorkStatus(); }

int WYNetWorkStatus::statusFromFlags(std::uint32_t flags) {
  using namespace platform::network::ReachabilityFlag;
  // Example: ConnectionRequired without IsWWAN means none even when Reachable is set; with IsWWAN
  // as well, the flags go on to the reachable check.
  if ((flags & (ConnectionRequired | IsWWAN)) == ConnectionRequired) return WYNetWorkStatusTypeNone;
  if ((flags & Reachable) == 0) return WYNetWorkStatusTypeNone;
  if ((flags & IsWWAN) != 0) return WYNetWorkStatusTypeWWAN;
  return WYNetWorkStatusTypeWiFi;
}

void WYNetWorkStatus::startListenNetWorkStatus() {
  // A second start while a target exists keeps the first target and registers nothing new.
  if (defaultRouteReachability_) return;
  defaultRouteReachability_ = platform::network::Reachability::forDefaultRoute();
  // When the flags cannot be read, the status stays as it was and nothing is posted until the
  // callback first fires.
  if (auto flags = defaultRouteReachability_->flags()) {
    setNetWorkStatus(statusFromFlags(*flags));
    platform::NotificationCenter::defaultCenter().post(kWYNetWorkStatusTypeChanged, this);
  }
  // The instance is the callback's info; it is not retained (the target goes first, in stop).
  void* info = this;
  if (defaultRouteReachability_->setCallback([info](platform::network::Reachability& target, std::uint32_t flags) {
        ReachabilityCallback(target, flags, info);
      }))
    defaultRouteReachability_->scheduleWithMainRunLoop();
}

void WYNetWorkStatus::stopListenNetWorkStatus() {
  if (!defaultRouteReachability_) return;
  // Unscheduling and clearing the callback before dropping the target keeps any later report from
  // reaching this instance through the raw pointer it was given.
  defaultRouteReachability_->unscheduleFromMainRunLoop();
  defaultRouteReachability_->setCallback(nullptr);
  defaultRouteReachability_.reset();
}

void ReachabilityCallback(platform::network::Reachability&, std::uint32_t flags, void* info) {
  static_cast<WYNetWorkStatus*>(info)->setNetWorkStatus(WYNetWorkStatus::statusFromFlags(flags));
  // The posted object is fetched through sharedNetWorkStatusSingleton rather than taken from info.
  platform::NotificationCenter::defaultCenter().post(kWYNetWorkStatusTypeChanged,
                                                     WYNetWorkStatus::sharedNetWorkStatusSingleton().get());
}
