// Reachability of the default route: flags from the route table and the interfaces, the device
// profile's pin, and the watcher's reports of changes on the main queue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "platform/foundation/FileManager.h"
#include "platform/network/Reachability.h"

namespace network_tests {
namespace {

using platform::network::Reachability;
namespace Flag = platform::network::ReachabilityFlag;

// Wi-Fi is reachable alone; WWAN adds IsWWAN.
constexpr std::uint32_t kWiFi = Flag::Reachable;
constexpr std::uint32_t kWWAN = Flag::Reachable | Flag::IsWWAN;

// Heading line of the route table, written before the routes by writeRoutes.
const char* const kHeading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// One line of the route table: interface, destination, flags, metric, mask.
std::string route(const std::string& interface, const char* destination, const char* flags, int metric,
                  const char* mask) {
  // Gateway, RefCnt, Use, MTU, Window and IRTT are fixed; only interface, destination, flags,
  // metric and mask vary.
  return interface + "\t" + destination + "\t010011AC\t" + flags + "\t0\t0\t" + std::to_string(metric) + "\t" + mask +
         "\t0\t0\t0\n";
}

class ReachabilityTest : public NetworkTest {
 protected:
  // radio0 gets a wireless folder while eth0 gets none; the table expects the first to be Wi-Fi
  // and the second WWAN.
  ReachabilityTest() {
    platform::fs::createDirectory(netClass_ + "/eth0", true);
    platform::fs::createDirectory(netClass_ + "/radio0/wireless", true);
    Reachability::setSourcesForTesting(routeTable_, netClass_);
  }
  ~ReachabilityTest() override { Reachability::setSourcesForTesting("", ""); }

  void writeRoutes(const std::string& lines) { testing_support::writeFile(routeTable_, kHeading + lines); }

  const std::string routeTable_ = root_.path() + "/host/route";
  const std::string netClass_ = root_.path() + "/host/net";
};

struct TableCase {
  const char* name;
  std::string routes;
  std::uint32_t flags;
};

// Destination 00000000 with mask 00000000 is the default route. Flags "0002" leave the route
// ignored, while "0003" keep it. Among default routes the lowest metric wins: eth0 at 100 beats
// wlan0 at 600, giving WWAN.
const TableCase kTableCases[] = {
    {"NoRoutes", "", 0},
    {"NoDefaultRoute", route("eth0", "0000A8C0", "0001", 0, "00FFFFFF"), 0},
    {"DefaultOverEthernetIsWWAN", route("eth0", "00000000", "0003", 100, "00000000"), kWWAN},
    {"DefaultOverWlanNameIsWiFi", route("wlan0", "00000000", "0003", 600, "00000000"), kWiFi},
    {"DefaultOverWirelessFolderIsWiFi", route("radio0", "00000000", "0003", 0, "00000000"), kWiFi},
    {"RouteDownIsIgnored", route("wlan0", "00000000", "0002", 0, "00000000"), 0},
    {"LowestMetricWins",
     route("wlan0", "00000000", "0003", 600, "00000000") + route("eth0", "00000000", "0003", 100, "00000000"), kWWAN},
};

class RouteTables : public ReachabilityTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(RouteTables, GiveTheFlagsOfTheDefaultRoute) {
  writeRoutes(GetParam().routes);
  EXPECT_EQ(Reachability::forDefaultRoute()->flags(), GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(Reachability, RouteTables, ::testing::ValuesIn(kTableCases),
                         [](const auto& test) { return std::string(test.param.name); });

// An unreadable table gives no flags at all (nullopt), not 0 as a table without a default route
// does.
TEST_F(ReachabilityTest, UnreadableRouteTableGivesNoFlags) {
  Reachability::setSourcesForTesting(root_.path() + "/host/none", netClass_);
  EXPECT_EQ(Reachability::forDefaultRoute()->flags(), std::nullopt);
}

// The eth0 route alone would give WWAN. The pin "none" gives 0 and "wifi" gives Wi-Fi, while
// "satellite" gives the same WWAN flags as the route.
TEST_F(ReachabilityTest, TheProfilePinsTheStatus) {
  writeRoutes(route("eth0", "00000000", "0003", 0, "00000000"));
  const struct {
    const char* pin;
    std::uint32_t flags;
  } cases[] = {{"none", 0}, {"wifi", kWiFi}, {"wwan", kWWAN}, {"satellite", kWWAN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pin);
    root_.writeProfile({{"NetworkStatus", c.pin}});
    EXPECT_EQ(Reachability::forDefaultRoute()->flags(), c.flags);
  }
}

TEST_F(ReachabilityTest, ChangesReachTheCallbackOnTheMainQueueWhileScheduled) {
  writeRoutes(route("eth0", "00000000", "0003", 0, "00000000"));
  auto target = Reachability::forDefaultRoute();
  std::vector<std::uint32_t> reported;
  bool onMain = true;
  ASSERT_TRUE(target->setCallback([&](Reachability& from, std::uint32_t flags) {
    EXPECT_EQ(&from, target.get());
    onMain = onMain && platform::dispatch::isMainThread();
    reported.push_back(flags);
  }));
  ASSERT_TRUE(target->scheduleWithMainRunLoop());
  // A refresh with no change must queue no report.
  target->refresh();  // nothing changed
  clock_.runPending();
  EXPECT_TRUE(reported.empty());

  writeRoutes(route("wlan0", "00000000", "0003", 0, "00000000"));
  target->refresh();
  // A change is queued by refresh and delivered only when clock_.runPending() runs the main queue.
  EXPECT_TRUE(reported.empty()) << "reported before the main queue ran";
  clock_.runPending();
  EXPECT_EQ(reported, std::vector<std::uint32_t>{kWiFi});

  writeRoutes("");
  target->refresh();
  // The second refresh sees no new change, so only one 0 is reported.
  target->refresh();
  clock_.runPending();
  EXPECT_EQ(reported, (std::vector<std::uint32_t>{kWiFi, 0}));
  EXPECT_TRUE(onMain);

  // Once unscheduled, changes are no longer reported, so the count stays at 2.
  target->unscheduleFromMainRunLoop();
  writeRoutes(route("eth0", "00000000", "0003", 0, "00000000"));
  target->refresh();
  clock_.runPending();
  EXPECT_EQ(reported.size(), 2u);
}

}  // namespace
}  // namespace network_tests
