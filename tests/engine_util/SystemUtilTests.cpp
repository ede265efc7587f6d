// WYSystemUtil: archived settings and device services.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "TestSupport.h"
#include "engine/Engine/WYSystemUtil.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Each test gets a fresh TemporaryDeviceRoot for its lifetime; the jailbreak test builds its paths
// under it with root_(...).
class SystemUtilSettings : public ::testing::Test {
 protected:
  testing_support::TemporaryDeviceRoot root_;
};

TEST_F(SystemUtilSettings, KeyNeverStoredGivesNothing) {
  // A key that was never saved fails both the existence check and the lookup, and the lookup gives
  // an empty optional rather than a default value.
  EXPECT_FALSE(WYSystemUtil::isKeyExistInNSUserDefaults("never"));
  EXPECT_FALSE(WYSystemUtil::getObjectForKey("never").has_value());
}

TEST_F(SystemUtilSettings, SavedObjectRoundTripsAsArchivedData) {
  // The dictionary mixes a string, an integer and a boolean, so the round trip checks that each
  // kind survives archiving.
  const Value object(Dictionary{{"name", Value("Halvenor")}, {"count", Value(3)}, {"on", Value(true)}});
  WYSystemUtil::saveObject(object, "wallpaper");

  EXPECT_TRUE(WYSystemUtil::isKeyExistInNSUserDefaults("wallpaper"));
  // Under the raw defaults the key holds data, not the dictionary, because saveObject stores an
  // archive of the value.
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey("wallpaper").isData());
  auto back = WYSystemUtil::getObjectForKey("wallpaper");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, object);

  // The settings reach the domain's file and are read back by fresh defaults.
  platform::UserDefaults::resetStandard();
  // After resetStandard the standard defaults are built anew, so this read must come from what was
  // written to the domain's file, not from memory.
  back = WYSystemUtil::getObjectForKey("wallpaper");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, object);

  WYSystemUtil::removeDictKey("wallpaper");
  EXPECT_FALSE(WYSystemUtil::isKeyExistInNSUserDefaults("wallpaper"));
  EXPECT_FALSE(WYSystemUtil::getObjectForKey("wallpaper").has_value());
}

TEST_F(SystemUtilSettings, SaveArrayObjectAppends) {
  // The first call on an empty key starts an array and the second appends to it in order, giving
  // ["first", 2].
  WYSystemUtil::saveArrayObject(Value("first"), "history");
  WYSystemUtil::saveArrayObject(Value(2), "history");
  auto stored = WYSystemUtil::getObjectForKey("history");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, Value(Array{Value("first"), Value(2)}));
}

TEST_F(SystemUtilSettings, DataThatIsNoArchiveGivesNothing) {
  // saveDictData stores the bytes as they are, so the key exists, but getObjectForKey cannot
  // unarchive them and gives nullopt instead of failing.
  WYSystemUtil::saveDictData(Value(platform::Data{1, 2, 3}), "junk");
  EXPECT_TRUE(WYSystemUtil::isKeyExistInNSUserDefaults("junk"));
  EXPECT_FALSE(WYSystemUtil::getObjectForKey("junk").has_value());
}

TEST_F(SystemUtilSettings, LanguageFromPreferredLanguages) {
  const struct {
    const char* preferred;
    const char* expected;
  } cases[] = {{"zh-Hans", "cn"}, {"zh-Hant", "cn"}, {"zh-HK", "en"}, {"en", "en"}, {"de", "en"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preferred);
    // "en" sits second in each list, so only the first entry can decide the result.
    platform::UserDefaults::standard().setObject("AppleLanguages", Value(Array{Value(c.preferred), Value("en")}));
    // The console is captured anew on each pass, so each check sees only that call's "Preferred
    // Language:" line.
    testing_support::ConsoleCapture console;
    EXPECT_EQ(WYSystemUtil::getLanguageStr(), c.expected);
    EXPECT_TRUE(console.contains(std::string("Preferred Language:") + c.preferred));
  }
  platform::UserDefaults::standard().removeObjectForKey("AppleLanguages");
  // With no AppleLanguages key at all, the result falls back to "en".
  EXPECT_EQ(WYSystemUtil::getLanguageStr(), "en");
}

TEST_F(SystemUtilSettings, JailbreakTraceUnderTheDeviceRoot) {
  EXPECT_FALSE(WYSystemUtil::isJailBreak());
  // An empty file at this path under the device root is enough to turn the result true, so the
  // check looks under the root and not at the host's own files.
  testing_support::writeFile(root_("/private/var/lib/apt/lists"), "");
  EXPECT_TRUE(WYSystemUtil::isJailBreak());
}

TEST(SystemUtilDevice, GuidsAreFreshUpperCaseVersion4) {
  const std::string guid = WYSystemUtil::GetGUID();
  // 36 characters are 32 hex digits plus dashes at 8, 13, 18 and 23; index 14 holds the version
  // digit, which must be '4'.
  ASSERT_EQ(guid.size(), 36u);
  for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(guid[i], '-') << i;
  EXPECT_EQ(guid[14], '4');
  EXPECT_TRUE(std::none_of(guid.begin(), guid.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }));
  EXPECT_NE(guid, WYSystemUtil::GetGUID());

  const std::string compact = WYSystemUtil::GetGUIDEx();
  // The compact form has the same 32 hex digits with no dashes; its case is not checked.
  ASSERT_EQ(compact.size(), 32u);
  EXPECT_TRUE(std::all_of(compact.begin(), compact.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }));
}

TEST(SystemUtilDevice, RunningProcessesIncludeThisOneHighestFirst) {
  auto processes = WYSystemUtil::runningProcesses();
  ASSERT_TRUE(processes.has_value());
  ASSERT_FALSE(processes->empty());
  // Process IDs are held as decimal strings, so this process is matched by text.
  const std::string self = std::to_string(getpid());
  const auto found = std::find_if(processes->begin(), processes->end(),
                                  [&](const Dictionary& p) { return p.find("ProcessID")->stringOr() == self; });
  ASSERT_NE(found, processes->end());
  EXPECT_FALSE(found->find("ProcessName")->stringOr().empty());
  // Front and back are compared numerically, so the list must run from the highest ID down.
  EXPECT_GT(std::stol(processes->front().find("ProcessID")->stringOr()),
            std::stol(processes->back().find("ProcessID")->stringOr()));
}

TEST(SystemUtilDevice, HardwareAddressForms) {
  auto plain = WYSystemUtil::macaddress();
  auto colons = WYSystemUtil::macaddressWithColon();
  // Both forms must be present or absent together, and the test is skipped only when neither
  // exists.
  ASSERT_EQ(plain.has_value(), colons.has_value());
  if (!plain) GTEST_SKIP() << "no network interface with an address here";
  // 12 hex digits make 6 bytes; the colon form adds 5 separators (17 characters), and dropping
  // them must give the plain form.
  ASSERT_EQ(plain->size(), 12u);
  ASSERT_EQ(colons->size(), 17u);
  std::string stripped = *colons;
  std::erase(stripped, ':');
  EXPECT_EQ(stripped, *plain);
}

}  // namespace
