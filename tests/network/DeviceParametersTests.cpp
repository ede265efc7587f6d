// The device parameters of catalogue requests (httpUrlWithString, stringFromDictionary,
// getHttpHeaders, the identifiers) and the shared network status they report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "engine/Engine/SDStringAddtions.h"
#include "engine/Engine/WYNetWorkStatus.h"
#include "engine/Engine/WYSystemUtil.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace network_tests {
namespace {

// Fixed identifiers, so the expected queries can spell them out.
constexpr const char* kAdvertising = "1E2DFA89-496A-47FD-9941-DF1FC4E6484A";
constexpr const char* kVendor = "B5A0F9C2-6E1D-4C55-8F0B-3D2A7C9E1F40";

// A 4-inch phone on iOS 7.1 with both identifiers, on Wi-Fi.
platform::Dictionary fourInchProfile() {
  // Tests copy this profile and change or remove keys from it for the variations.
  return {{"HardwareModel", "iPhone6,1"}, {"SystemName", "iPhone OS"},     {"SystemVersion", "7.1"},
          {"ScreenWidth", 320.0},         {"ScreenHeight", 568.0},          {"ScreenScale", 2.0},
          {"VendorIdentifier", kVendor},   {"AdvertisingIdentifier", kAdvertising}, {"NetworkStatus", "wifi"}};
}

class DeviceParametersTest : public NetworkTest {
 protected:
  // The network status is a shared singleton; releasing it on both sides keeps one test's status
  // from reaching the next.
  DeviceParametersTest() { WYNetWorkStatus::releaseNetWorkStatusSingleton(); }
  ~DeviceParametersTest() override { WYNetWorkStatus::releaseNetWorkStatusSingleton(); }

  // Writes the profile; the network status is read anew from it.
  void useProfile(const platform::Dictionary& profile) {
    root_.writeProfile(profile);
    // Released after writing, so the next sharedNetWorkStatusSingleton call builds a status from
    // the new profile.
    WYNetWorkStatus::releaseNetWorkStatusSingleton();
  }
};

// Keys in case-insensitive order with values percent-encoded: "iPhone6,1" becomes iPhone6%2C1, and
// the 320 by 568 screen at scale 2 becomes {640}*{1136}, encoded as %7B640%7D%2A%7B1136%7D.
const std::string kFourInchQuery = std::string("ag=appstore&am=wifi&cu=7001&idfa=") + kAdvertising +
                                   "&idfv=" + kVendor +
                                   "&mo=iPhone6%2C1&sc=%7B640%7D%2A%7B1136%7D&sy=iPhone%20OS7.1&ve=1.1.0";

TEST_F(DeviceParametersTest, QueryOfAFourInchPhoneOnWiFi) {
  useProfile(fourInchProfile());
  EXPECT_EQ(WYSystemUtil::stringFromDictionary(WYSystemUtil::getHttpHeaders()), kFourInchQuery);
}

TEST_F(DeviceParametersTest, UrlJoinsWithQuestionMarkOrAmpersand) {
  useProfile(fourInchProfile());
  EXPECT_EQ(SDStringAddtions::httpUrlWithString("http://h/Kelto/updateTapestra.php"),
            "http://h/Kelto/updateTapestra.php?" + kFourInchQuery);
  // A URL that already has a query gets & before the parameters; otherwise it gets ?.
  EXPECT_EQ(SDStringAddtions::httpUrlWithString("http://h/p.php?x=1"), "http://h/p.php?x=1&" + kFourInchQuery);
}

TEST_F(DeviceParametersTest, ProfileVariations) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, platform::Value>> changes;
    std::vector<const char*> removed;
    std::string query;
  } cases[] = {
      {"no vendor identifier", {}, {"VendorIdentifier"},
       std::string("ag=appstore&am=wifi&cu=7001&idfa=") + kAdvertising +
           "&mo=iPhone6%2C1&sc=%7B640%7D%2A%7B1136%7D&sy=iPhone%20OS7.1&ve=1.1.0"},
      {"no identifiers", {}, {"VendorIdentifier", "AdvertisingIdentifier"},
       "ag=appstore&am=wifi&cu=7001&mo=iPhone6%2C1&sc=%7B640%7D%2A%7B1136%7D&sy=iPhone%20OS7.1&ve=1.1.0"},
      {"cellular", {{"NetworkStatus", "wwan"}}, {"VendorIdentifier", "AdvertisingIdentifier"},
       "ag=appstore&am=other&cu=7001&mo=iPhone6%2C1&sc=%7B640%7D%2A%7B1136%7D&sy=iPhone%20OS7.1&ve=1.1.0"},
      {"offline", {{"NetworkStatus", "none"}}, {"VendorIdentifier", "AdvertisingIdentifier"},
       "ag=appstore&am=other&cu=7001&mo=iPhone6%2C1&sc=%7B640%7D%2A%7B1136%7D&sy=iPhone%20OS7.1&ve=1.1.0"},
      {"iPhone 4 on 3.5 inches", {{"HardwareModel", "iPhone3,1"}, {"ScreenHeight", 480.0}, {"SystemVersion", "7.0.4"}},
       {"VendorIdentifier", "AdvertisingIdentifier"},
       "ag=appstore&am=wifi&cu=7001&mo=iPhone3%2C1&sc=%7B640%7D%2A%7B960%7D&sy=iPhone%20OS7.0.4&ve=1.1.0"},
      {"fractional scale truncated", {{"ScreenScale", 1.5}}, {"VendorIdentifier", "AdvertisingIdentifier"},
       "ag=appstore&am=wifi&cu=7001&mo=iPhone6%2C1&sc=%7B480%7D%2A%7B852%7D&sy=iPhone%20OS7.1&ve=1.1.0"},
      {"system without identifiers", {{"SystemVersion", "5.1"}}, {},
       "ag=appstore&am=wifi&cu=7001&idfa=&idfv=&mo=iPhone6%2C1&sc=%7B640%7D%2A%7B1136%7D&sy=iPhone%20OS5.1&ve=1.1.0"},
  };
  // Each case starts from the four-inch profile; wwan and none both give am=other; a missing
  // identifier on 7.1 drops its key, while on 5.1 idfa and idfv appear with empty values although
  // the profile has both.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Dictionary profile = fourInchProfile();
    for (const auto& [key, value] : c.changes) profile.set(key, value);
    for (const char* key : c.removed) profile.remove(key);
    useProfile(profile);
    EXPECT_EQ(WYSystemUtil::stringFromDictionary(WYSystemUtil::getHttpHeaders()), c.query);
  }
}

TEST_F(DeviceParametersTest, SettingsAreRewrittenOnEveryBuild) {
  useProfile(fourInchProfile());
  auto& defaults = platform::UserDefaults::standard();
  // Values stored beforehand are overwritten by getHttpHeaders: customID and versionID end up as
  // "7001" and "1.1.0" whatever they held.
  defaults.setObject("customID", "9999");
  defaults.setObject("versionID", 2);
  const platform::Dictionary headers = WYSystemUtil::getHttpHeaders();
  EXPECT_EQ(defaults.objectForKey("customID"), platform::Value("7001"));
  EXPECT_EQ(defaults.objectForKey("versionID"), platform::Value("1.1.0"));
  EXPECT_EQ(headers.find("cu")->stringOr(), "7001");
  // keys() lists the keys unsorted, in the order shown; sorting happens only in
  // stringFromDictionary.
  EXPECT_EQ(headers.keys(), (std::vector<std::string>{"cu", "mo", "sc", "ve", "sy", "ag", "am", "idfa", "idfv"}));
}

TEST(StringFromDictionary, SortsKeysWithoutCaseAndEncodesValuesOnly) {
  EXPECT_EQ(WYSystemUtil::stringFromDictionary({}), "");
  // C sorts between b and k,y because case is ignored; the space and slash in values are encoded,
  // but the comma in the key is not.
  EXPECT_EQ(WYSystemUtil::stringFromDictionary({{"b", "2"}, {"C", "a b"}, {"a", "1"}, {"k,y", "x/y"}}),
            "a=1&b=2&C=a%20b&k,y=x%2Fy");
}

TEST(NetWorkStatus, StatusFromReachabilityFlags) {
  const struct {
    std::uint32_t flags;
    int status;
  } cases[] = {
      {0, WYNetWorkStatusTypeNone},           {0x2, WYNetWorkStatusTypeWiFi},
      {0x40002, WYNetWorkStatusTypeWWAN},     {0x4, WYNetWorkStatusTypeNone},
      {0x6, WYNetWorkStatusTypeNone},         {0x40006, WYNetWorkStatusTypeWWAN},
      {0x40000, WYNetWorkStatusTypeNone},     {0x40004, WYNetWorkStatusTypeNone},
  };
  // Streams the flags in hex on failure, so the failing row is named.
  for (const auto& c : cases) EXPECT_EQ(WYNetWorkStatus::statusFromFlags(c.flags), c.status) << std::hex << c.flags;
}

TEST_F(DeviceParametersTest, SharedStatusPostsWhenWatchingStartsAndOnChange) {
  platform::Dictionary profile = fourInchProfile();
  useProfile(profile);
  std::vector<std::pair<const void*, int>> posted;
  std::shared_ptr<WYNetWorkStatus> status;
  // The observer records each post's sender and that sender's status at post time; the token holds
  // the registration for the test's lifetime.
  platform::ObserverToken token(platform::NotificationCenter::defaultCenter().addObserver(
      kWYNetWorkStatusTypeChanged, [&](const platform::Notification& note) {
        posted.emplace_back(note.object, static_cast<const WYNetWorkStatus*>(note.object)->statusType());
      }));

  // The first call creates the status, which posts once as it starts watching; the second call
  // returns the same object and posts nothing more.
  status = WYNetWorkStatus::sharedNetWorkStatusSingleton();
  EXPECT_EQ(status, WYNetWorkStatus::sharedNetWorkStatusSingleton());
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], std::make_pair(static_cast<const void*>(status.get()), int{WYNetWorkStatusTypeWiFi}));

  profile.set("NetworkStatus", "wwan");
  root_.writeProfile(profile);
  // refresh() makes the reachability object read the new profile; runPending() then runs what it
  // queued, and the second post carries WWAN.
  status->defaultRouteReachability()->refresh();
  clock_.runPending();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1], std::make_pair(static_cast<const void*>(status.get()), int{WYNetWorkStatusTypeWWAN}));
  EXPECT_EQ(status->statusType(), WYNetWorkStatusTypeWWAN);

  WYNetWorkStatus::releaseNetWorkStatusSingleton();
  // Releasing the singleton clears the old status's reachability object, and the next shared call
  // builds a new status.
  EXPECT_EQ(status->defaultRouteReachability(), nullptr);
  EXPECT_NE(WYNetWorkStatus::sharedNetWorkStatusSingleton(), status);
}

}  // namespace
}  // namespace network_tests
