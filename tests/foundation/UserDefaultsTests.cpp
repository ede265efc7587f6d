/*
 * Checks UserDefaults against preference plists kept under a temporary device root. The domain
 * comes from the main bundle, and a file is read when an instance opens it. Values are held in
 * memory until synchronize writes them, and reads fall back to the global preferences file. Typed
 * reads convert between kinds, and concurrent setters all land. A damaged file is moved aside
 * unchanged before any write, while a thing that is no regular file is left alone and never
 * written over. A failed write leaves the old file whole. resetStandard drops the shared instance,
 * so the next standard() reads its file again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "TestSupport.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"

using platform::Dictionary;
using platform::UserDefaults;
using platform::Value;

namespace {

class UserDefaultsTest : public testing::Test {
 protected:
  // Builds a path in the preferences folder inside this test's temporary root; an empty name gives
  // the folder itself.
  std::string preferences(const std::string& file) const {
    return root_("/var/mobile/Library/Preferences/") + file;
  }
  // The global domain file is .GlobalPreferences.plist in the same folder as the per-domain files.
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
  // A set value can be read at once, yet no file exists until synchronize.
  EXPECT_EQ(defaults.stringForKey("customID"), "7001");  // kept in memory before any write
  EXPECT_FALSE(platform::fs::fileExists(defaults.filePath()));
  ASSERT_TRUE(defaults.synchronize());

  // After the reset, standard() builds a new instance, so the values below prove they were read
  // back from the file.
  UserDefaults::resetStandard();
  UserDefaults& again = UserDefaults::standard();
  EXPECT_EQ(again.stringForKey("customID"), "7001");
  EXPECT_EQ(again.stringForKey("versionID"), "1.1.0");
  EXPECT_EQ(Value::fromPlistFile(again.filePath()), Value(Dictionary{{"customID", "7001"}, {"versionID", "1.1.0"}}));

  again.removeObjectForKey("customID");
  // Setting null removes the key just as removeObjectForKey does.
  again.setObject("versionID", Value());  // a null value removes too
  ASSERT_TRUE(again.synchronize());
  UserDefaults::resetStandard();
  EXPECT_TRUE(UserDefaults::standard().objectForKey("customID").isNull());
  // Once both keys are gone, the file read back holds no entries.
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
    // The bundle is set before the reset, so the new standard instance picks its domain from this
    // bundle's Info.plist.
    platform::Bundle::setMainBundlePath(bundle);
    UserDefaults::resetStandard();
    const std::string path = UserDefaults::standard().filePath();
    // The main bundle and the standard instance are restored before the check, so a failure does
    // not leak into later cases.
    platform::Bundle::setMainBundlePath("");
    UserDefaults::resetStandard();
    EXPECT_EQ(path, preferences(c.file)) << c.bundle;
  }
}

TEST_F(UserDefaultsTest, ReadsFallBackToTheGlobalDomain) {
  writeGlobal(Dictionary{{"AppleLanguages", platform::Array{"zh-Hans", "en"}}, {"shared", "global"}});
  UserDefaults defaults("com.example.reader");
  // The key is not in this domain, so the read falls through to the global file.
  EXPECT_EQ(defaults.objectForKey("AppleLanguages").at(0).stringOr(), "zh-Hans");
  defaults.setObject("shared", "own");
  // A domain's own entry shadows the global one with the same key.
  EXPECT_EQ(defaults.stringForKey("shared"), "own");
  const Dictionary all = defaults.dictionaryRepresentation();
  // The merged view counts each key once: AppleLanguages from the global file and shared from the
  // domain.
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(all.find("shared")->stringOr(), "own");
  ASSERT_TRUE(defaults.synchronize());
  // Only the domain's own entries are written to its file.
  EXPECT_EQ(Value::fromPlistFile(defaults.filePath()), Value(Dictionary{{"shared", "own"}}));
}

// Per the table, stringForKey answers only for strings. A string converts by its leading number,
// or by YES and no for flags. A bool gives 1 or 0, a real is cut toward zero for integers, and any
// other kind gives zero and false.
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
    // Labels each case by its text and its type number, since several cases share an empty text.
    SCOPED_TRACE(c.text + "/" + std::to_string(static_cast<int>(c.value.type())));
    defaults.setObject("k", c.value);
    EXPECT_EQ(defaults.stringForKey("k"), c.text);
    EXPECT_EQ(defaults.integerForKey("k"), c.integer);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("k"), c.real);
    EXPECT_EQ(defaults.boolForKey("k"), c.flag);
  }
}

// Four threads each set 50 distinct keys, calling synchronize on every tenth, which gives 200 keys
// in all.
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
  // A new instance reads the file, so all 200 keys must have reached the disk, not just memory.
  EXPECT_EQ(UserDefaults("concurrent").dictionaryRepresentation().size(), 200u);
}

std::string readText(const std::string& path) {
  // Read as binary, so the bytes compare exactly to what was written.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a damaged domain file must survive as: its bytes, moved aside before anything is written.
class DamagedDefaultsTest : public UserDefaultsTest {
 protected:
  std::string path() const { return preferences("com.example.damaged.plist"); }
  // The file moved aside is named from the manual clock's time; the suffix "-2" marks a second
  // file moved aside in the same second.
  std::string aside(const char* suffix = "") const { return path() + ".corrupt-20140601T120000Z" + suffix; }
  platform::dispatch::ManualClock clock_;  // its date names the file moved aside
  // Captures console output so the tests can check the messages about damage.
  testing_support::ConsoleCapture console_;
};

TEST_F(DamagedDefaultsTest, ADamagedFileIsMovedAsideWholeBeforeAnythingIsWritten) {
  const platform::Data list = Value(Dictionary{{"customID", "7001"},
                                                {"versionID", "1.1.0"},
                                                {"lastupdate", 1401624000.5},
                                                {"other", platform::Array{"kept", true}}})
                                   .toXmlPlist();
  // Each case cuts or replaces these bytes to make a damaged file.
  const std::string whole(list.begin(), list.end());
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"the last bytes cut off", whole.substr(0, whole.size() - 12)},
      {"cut in half", whole.substr(0, whole.size() / 2)},
      {"empty", ""},
      {"not a property list", "customID = 7001\n"},
      {"an array", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>7001</string></array></plist>"},
      {"a binary list cut short", "bplist00\xd1\x01\x02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The damaged bytes go in place before the domain is opened, because opening is when the file
    // is read.
    testing_support::writeFile(path(), c.bytes);
    {
      UserDefaults defaults("com.example.damaged");
      EXPECT_TRUE(defaults.objectForKey("customID").isNull());  // the domain starts anew
      EXPECT_FALSE(platform::fs::fileExists(path()));
      // The original file is no longer at its path; its bytes sit in the file moved aside,
      // unchanged.
      EXPECT_EQ(readText(aside()), c.bytes);  // byte for byte
      EXPECT_TRUE(console_.contains("The preferences file " + path() + " is damaged ("));
      EXPECT_TRUE(console_.contains("); it is kept as " + aside() + " and its settings start anew"));
      defaults.setObject("customID", "8002");
      // This write is allowed because the damaged bytes are already kept aside.
      ASSERT_TRUE(defaults.synchronize());
    }
    EXPECT_EQ(Value::fromPlistFile(path()), Value(Dictionary{{"customID", "8002"}}));
    EXPECT_EQ(readText(aside()), c.bytes);  // the write did not touch it
    // Removed so that the next case's file moved aside gets the plain name rather than "-2".
    platform::fs::removeItem(aside());
  }
}

TEST_F(DamagedDefaultsTest, ASecondDamagedFileInTheSameSecondGetsANameOfItsOwn) {
  testing_support::writeFile(path(), "first");
  // Opening the domain and reading one key is enough to move the damaged file aside.
  UserDefaults("com.example.damaged").objectForKey("k");
  testing_support::writeFile(path(), "second");
  UserDefaults("com.example.damaged").objectForKey("k");
  EXPECT_EQ(readText(aside()), "first");
  // The manual clock did not advance, so the second file moved aside takes the "-2" name instead
  // of replacing the first.
  EXPECT_EQ(readText(aside("-2")), "second");
}

TEST_F(DamagedDefaultsTest, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
  // A 1 MiB file system is mounted on the preferences folder. It is made read-only below, so the
  // damaged file cannot be renamed.
  testing_support::SmallFileSystem small(preferences(""), 1 << 20);
  if (!small.mounted()) GTEST_SKIP() << "no right to mount a file system here";
  testing_support::writeFile(path(), "damaged but the user's");
  ASSERT_TRUE(small.makeReadOnly());
  UserDefaults defaults("com.example.damaged");
  EXPECT_TRUE(defaults.objectForKey("customID").isNull());
  EXPECT_TRUE(console_.contains("The preferences file " + path() + " is damaged (") &&
              console_.contains("cannot be moved aside"));
  defaults.setObject("customID", "8002");
  // synchronize refuses, because the damaged file could not be kept aside.
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_TRUE(console_.contains("Not writing " + path() + ": the file there could not be read, and writing would lose it"));
  EXPECT_EQ(readText(path()), "damaged but the user's");
}

// What stands at a domain file but is no file of settings (a FIFO, a device, a folder, far more
// than settings hold) is no damaged data either: it is refused unread, named once, left where it
// is, and never written over.
TEST_F(DamagedDefaultsTest, WhatIsNoRegularFileIsRefusedUnreadAndLeftWhereItIs) {
  // Each case makes something at the path that is not a regular file within kPropertyListLimit,
  // together with the reason expected in the message.
  for (const auto& c : testing_support::notFiles(platform::fs::kPropertyListLimit, "4 MiB")) {
    SCOPED_TRACE(c.what);
    c.make(path());
    // A fresh capture for each case, so lines() holds only this case's output, and exactly one
    // message is expected.
    testing_support::ConsoleCapture console;
    UserDefaults defaults("com.example.damaged");
    // The read must end within 5 seconds, so opening something like a FIFO must not block waiting
    // for a writer.
    EXPECT_TRUE(testing_support::endsWithin(
        5, [&] { EXPECT_TRUE(defaults.objectForKey("customID").isNull()); }, path()))
        << "reading the domain waited";
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Cannot read the preferences file " + path() + " (" + c.reason +
                                                        "); it is left as it is and not written over"});
    defaults.setObject("customID", "8002");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_FALSE(platform::fs::fileExists(aside()));
    EXPECT_TRUE(platform::fs::fileExists(path()));
    // The path must not have become a regular settings file below the limit, which would show it
    // was written over.
    EXPECT_FALSE(platform::fs::isRegularFile(path()) &&
                 platform::fs::fileSize(path()) < platform::fs::kPropertyListLimit)
        << "written over";
  }
}

TEST_F(UserDefaultsTest, AWriteThatFailsLeavesTheOldFileWhole) {
  UserDefaults defaults("com.example.full");
  defaults.setObject("customID", "7001");
  ASSERT_TRUE(defaults.synchronize());
  const std::string before = readText(defaults.filePath());
  // A 64 KiB file system on the preferences folder; the file is written again inside it so that
  // there is an old file to keep.
  testing_support::SmallFileSystem small(preferences(""), 64 << 10);
  if (!small.mounted()) GTEST_SKIP() << "no right to mount a file system here";
  ASSERT_TRUE(platform::fs::writeFile(defaults.filePath(), before));
  // The 128 KiB of filler is more than the file system holds, so the disk is full.
  std::ofstream(preferences("filler"), std::ios::binary) << std::string(128 << 10, 'f');  // the disk full
  defaults.setObject("versionID", std::string(8 << 10, 'v'));
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_EQ(readText(defaults.filePath()), before);
  // Exactly these two names remain, so the failed write left no partial or temporary file.
  EXPECT_EQ(platform::fs::contentsOfDirectory(preferences("")), (std::vector<std::string>{"com.example.full.plist", "filler"}));
}

}  // namespace
