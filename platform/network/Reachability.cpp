/*
 * Works out default-route reachability from the route table's text, unless the device profile pins
 * an answer. Scheduled targets sit as weak pointers in one process-wide list; the route watcher
 * calls refreshWatched on the network thread, and each target's refresh compares the new reading
 * with its last one and posts a change to the main queue. The file paths are kept behind their own
 * mutex so tests can swap them while other threads read them.
 */
#include "platform/network/Reachability.h"

#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/network/RouteWatcher.h"

namespace platform::network {

namespace {

constexpr const char* kHostRouteTable = "/proc/net/route";
constexpr const char* kHostNetClass = "/sys/class/net";
// The bit of the hexadecimal Flags column that marks a route as up.
constexpr unsigned kRouteUp = 0x1;  // RTF_UP

// The paths that flags() reads; it copies them under the mutex and reads the files after
// unlocking.
struct Sources {
  std::mutex mutex;
  std::string routeTable = kHostRouteTable;
  std::string netClass = kHostNetClass;
};

Sources& sources() {
  static auto* s = new Sources();  // lives until the process ends
  return *s;
}

// The scheduled targets, refreshed on every route change.
struct Watched {
  std::mutex mutex;
  std::vector<std::weak_ptr<Reachability>> targets;
};

Watched& watched() {
  static auto* w = new Watched();
  return *w;
}

// Takes strong pointers under the list's lock and calls refresh outside it, because refresh reads
// files and locks each target's own mutex; targets that have been destroyed are pruned on the way.
void refreshWatched() {
  std::vector<std::shared_ptr<Reachability>> targets;
  {
    Watched& w = watched();
    std::lock_guard lock(w.mutex);
    std::erase_if(w.targets, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : w.targets)
      if (auto target = weak.lock()) targets.push_back(std::move(target));
  }
  for (const auto& target : targets) target->refresh();
}

// A profile value that is not a string, or a string other than the three known ones, falls through
// to the route table; "none" pins 0, not reachable.
std::optional<std::uint32_t> pinnedFlags() {
  const platform::Value* pin = platform::DeviceProfile::current().raw.find("NetworkStatus");
  if (pin == nullptr || pin->string() == nullptr) return std::nullopt;
  const std::string& status = *pin->string();
  if (status == "none") return 0u;
  if (status == "wifi") return ReachabilityFlag::Reachable;
  if (status == "wwan") return ReachabilityFlag::Reachable | ReachabilityFlag::IsWWAN;
  return std::nullopt;
}

// A name starting with "wl" counts as wireless without touching the file system; any other name
// depends on a "wireless" entry in its folder.
bool isWireless(const std::string& interface, const std::string& netClassFolder) {
  return interface.rfind("wl", 0) == 0 || platform::fs::fileExists(netClassFolder + "/" + interface + "/wireless");
}

}  // namespace

std::uint32_t Reachability::flagsFromRouteTable(std::string_view routeTable, const std::string& netClassFolder) {
  // Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; numbers in hexadecimal,
  // the metric in decimal. The default route has destination and mask 0; the lowest metric wins.
  std::istringstream lines{std::string(routeTable)};
  std::string line;
  // Empty text has no lines after the heading, so it gives 0.
  std::getline(lines, line);  // the heading
  std::string best;
  long bestMetric = std::numeric_limits<long>::max();
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string interface, destination, gateway, flags, refCount, use, metric, mask;
    // Lines with fewer than eight fields are skipped.
    if (!(fields >> interface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
    if (std::strtoul(destination.c_str(), nullptr, 16) != 0 || std::strtoul(mask.c_str(), nullptr, 16) != 0) continue;
    if ((std::strtoul(flags.c_str(), nullptr, 16) & kRouteUp) == 0) continue;
    const long value = std::strtol(metric.c_str(), nullptr, 10);
    // Strictly lower only, so on equal metrics the earlier line wins. Example: eth0 at metric 100
    // and wlan0 at 600 make eth0 the route, which gives Reachable | IsWWAN (0x40002).
    if (value < bestMetric) {
      bestMetric = value;
      best = interface;
    }
  }
  if (best.empty()) return 0;
  if (isWireless(best, netClassFolder)) return ReachabilityFlag::Reachable;
  return ReachabilityFlag::Reachable | ReachabilityFlag::IsWWAN;
}

void Reachability::setSourcesForTesting(std::string routeTablePath, std::string netClassFolder) {
  Sources& s = sources();
  std::lock_guard lock(s.mutex);
  // An empty argument restores the host's path.
  s.routeTable = routeTablePath.empty() ? kHostRouteTable : std::move(routeTablePath);
  s.netClass = netClassFolder.empty() ? kHostNetClass : std::move(netClassFolder);
}

std::shared_ptr<Reachability> Reachability::forDefaultRoute() {
  return std::shared_ptr<Reachability>(new Reachability());
}

std::optional<std::uint32_t> Reachability::flags() const {
  if (auto pinned = pinnedFlags()) return pinned;
  std::string routeTable, netClass;
  {
    Sources& s = sources();
    std::lock_guard lock(s.mutex);
    routeTable = s.routeTable;
    netClass = s.netClass;
  }
  const auto bytes = platform::fs::readFile(routeTable);
  // An unreadable table gives nullopt, which differs from 0 (readable, no default route).
  if (!bytes) return std::nullopt;
  return flagsFromRouteTable(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), netClass);
}

bool Reachability::setCallback(Callback callback) {
  std::lock_guard lock(mutex_);
  callback_ = std::move(callback);
  return true;
}

bool Reachability::scheduleWithMainRunLoop() {
  // Read before locking because it reads files; this becomes the baseline, so only later changes
  // are reported.
  const auto now = flags();
  {
    std::lock_guard lock(mutex_);
    // A second call returns true without adding a second list entry.
    if (scheduled_) return true;
    scheduled_ = true;
    lastFlags_ = now;
  }
  {
    Watched& w = watched();
    std::lock_guard lock(w.mutex);
    // The list owns nothing; a target dropped by its owners disappears at the next refresh.
    w.targets.push_back(weak_from_this());
  }
  // Only the first call in the process starts the watcher; later calls do nothing.
  detail::watchRoutes(refreshWatched);
  return true;
}

void Reachability::unscheduleFromMainRunLoop() {
  {
    std::lock_guard lock(mutex_);
    scheduled_ = false;
  }
  Watched& w = watched();
  std::lock_guard lock(w.mutex);
  std::erase_if(w.targets, [this](const auto& weak) {
    auto target = weak.lock();
    return !target || target.get() == this;
  });
}

bool Reachability::isScheduled() const {
  std::lock_guard lock(mutex_);
  return scheduled_;
}

void Reachability::refresh() {
  const auto now = flags();
  {
    std::lock_guard lock(mutex_);
    // The reading is recorded even while unscheduled or unreadable, so a gap is remembered: 0x2,
    // then nullopt, then 0x2 reports 0x2 again, since it differs from nullopt.
    const bool changed = now != lastFlags_;
    lastFlags_ = now;
    if (!scheduled_ || !changed || !now) return;
  }
  std::weak_ptr<Reachability> weak = weak_from_this();
  // Only a weak pointer and the flag value are captured, so by the time the main queue runs the
  // task the target may be gone or unscheduled.
  platform::dispatch::mainQueue()->async([weak, flags = *now] {
    auto target = weak.lock();
    if (!target) return;
    Callback callback;
    {
      std::lock_guard lock(target->mutex_);
      // Checked again because unscheduling may happen between posting and running.
      if (!target->scheduled_) return;
      // Copied and called outside the lock, so the callback may call setCallback or
      // unscheduleFromMainRunLoop without deadlocking on mutex_.
      callback = target->callback_;
    }
    if (callback) callback(*target, flags);
  });
}

}  // namespace platform::network
