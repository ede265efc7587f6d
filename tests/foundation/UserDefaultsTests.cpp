#include <gtest/gtest.h>

#include <thread>

#include "TestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"

using platform::Dictionary;
using platform::UserDefaults;
using platform::Value;

namespace {

class UserDefaultsTest : public testing::Test {
 protected:
  std::string preferences(const std::string& file) const {
    return root_("/var/mobile/Library/Preferences/") + file;
  }
  void writeGlobal(const Dictionary& d) const {
    ASSERT_TRUE(platform::fs::createDirectory(preferences("")));
    ASSERT_TRUE(Value(d).writeToFile(preferences(".GlobalPreferences.plist")));
  }
  testing_support::TemporaryDeviceRoot root_;
};

TEST_F(UserDefaultsTest, StandardDomainPersistsAcrossReset) {
  UserDefaults& defaults = UserDefaults::standard();
  // The test program's folder has no Info.plist: the domain is the folder's name.
  EXPECT_EQ(defaults.filePath(), preferences(platform::Bundle::mainBundle()->displayName() + ".plist"));
  EXPECT_EQ(platform::Bundle::mainBundle()->displayName(), "foundation");
  defaults.setObject("customID", "7001");
  defaults.setObject("versionID", "1.1.0");
  EXPECT_EQ(defaults.stringForKey("customID"), "7001");  // kept in memory before any write
  EXPECT_FALSE(platform::fs::fileExists(defaults.filePath()));
  ASSERT_TRUE(defaults.synchronize());

  UserDefaults::resetStandard();
  UserDefaults& again = UserDefaults::standard();
  EXPECT_EQ(again.stringForKey("customID"), "7001");
  EXPECT_EQ(again.stringForKey("versionID"), "1.1.0");
  EXPECT_EQ(Value::fromPlistFile(again.filePath()), Value(Dictionary{{"customID", "7001"}, {"versionID", "1.1.0"}}));

  again.removeObjectForKey("customID");
  again.setObject("versionID", Value());  // a null value removes too
  ASSERT_TRUE(again.synchronize());
  UserDefaults::resetStandard();
  EXPECT_TRUE(UserDefaults::standard().objectForKey("customID").isNull());
  EXPECT_TRUE(UserDefaults::standard().dictionaryRepresentation().empty());
}

TEST_F(UserDefaultsTest, DomainIsTheMainBundleIdentifierElseItsName) {
  const struct {
    const char* bundle;
    Dictionary info;
    const char* file;
  } cases[] = {
      {"Demo.app", {{"CFBundleIdentifier", "com.example.demo"}, {"CFBundleName", "Demo"}}, "com.example.demo.plist"},
      {"Nameless.app", {{"CFBundleName", "Named"}}, "Named.plist"},
  };
  for (const auto& c : cases) {
    const std::string bundle = root_("/Applications/") + c.bundle;
    ASSERT_TRUE(platform::fs::createDirectory(bundle));
    ASSERT_TRUE(Value(c.info).writeToFile(bundle + "/Info.plist"));
    platform::Bundle::setMainBundlePath(bundle);
    UserDefaults::resetStandard();
    const std::string path = UserDefaults::standard().filePath();
    platform::Bundle::setMainBundlePath("");
    UserDefaults::resetStandard();
    EXPECT_EQ(path, preferences(c.file)) << c.bundle;
  }
}

TEST_F(UserDefaultsTest, ReadsFallBackToTheGlobalDomain) {
  writeGlobal(Dictionary{{"AppleLanguages", platform::Array{"zh-Hans", "en"}}, {"shared", "global"}});
  UserDefaults defaults("com.example.reader");
  EXPECT_EQ(defaults.objectForKey("AppleLanguages").at(0).stringOr(), "zh-Hans");
  defaults.setObject("shared", "own");
  EXPECT_EQ(defaults.stringForKey("shared"), "own");
  const Dictionary all = defaults.dictionaryRepresentation();
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(all.find("shared")->stringOr(), "own");
  ASSERT_TRUE(defaults.synchronize());
  // Only the domain's own entries are written to its file.
  EXPECT_EQ(Value::fromPlistFile(defaults.filePath()), Value(Dictionary{{"shared", "own"}}));
}

TEST_F(UserDefaultsTest, TypedReadsConvertAsThePlatformDoes) {
  UserDefaults defaults("typed");
  struct Case {
    Value value;
    std::string text;
    std::int64_t integer;
    double real;
    bool flag;
  } cases[] = {
      {Value(), "", 0, 0, false},
      {Value("12.5"), "12.5", 12, 12.5, true},
      {Value("YES"), "YES", 0, 0, true},
      {Value("no"), "no", 0, 0, false},
      {Value(true), "", 1, 1, true},
      {Value(3.75), "", 3, 3.75, true},
      {Value(0), "", 0, 0, false},
      {Value(platform::Array{1}), "", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + "/" + std::to_string(static_cast<int>(c.value.type())));
    defaults.setObject("k", c.value);
    EXPECT_EQ(defaults.stringForKey("k"), c.text);
    EXPECT_EQ(defaults.integerForKey("k"), c.integer);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("k"), c.real);
    EXPECT_EQ(defaults.boolForKey("k"), c.flag);
  }
}

TEST_F(UserDefaultsTest, ConcurrentWritersAllLand) {
  UserDefaults defaults("concurrent");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        defaults.setObject("k" + std::to_string(t) + "-" + std::to_string(i), i);
        if (i % 10 == 0) defaults.synchronize();
      }
    });
  for (auto& th : threads) th.join();
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(UserDefaults("concurrent").dictionaryRepresentation().size(), 200u);
}

}  // namespace
