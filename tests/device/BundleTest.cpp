/*
 * Tests platform::Bundle against small bundle folders built on disk: how resources are looked up,
 * how Info.plist and Settings.plist are read, how numeric settings are bounded, and which console
 * lines each of these writes. It also covers how unreadable or oversized files are refused, how
 * display names are chosen, how one Bundle object is shared per folder, and how the main bundle
 * and the bundle holding a code address are found. Each case gets a fresh scratch folder with an
 * empty Sample.bundle inside it. TearDown resets the main bundle path and deletes that folder, so
 * no file or main-bundle choice carries over into the next case. ConsoleCapture collects log lines
 * so cases can assert the exact messages.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/XMLDocument.h"
#include "platform/graphics/Image.h"

namespace {

using platform::Bundle;

// Resolves links and relative parts into an absolute path, or gives an empty string if the path
// cannot be resolved.
std::string realPath(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Reads the running executable's path through the /proc/self/exe link and drops its last component
// to get its folder.
std::string executableFolder() {
  return platform::fs::deletingLastPathComponent(realPath("/proc/self/exe"));
}

// An empty function whose address lies in the test executable's code, used to look up the
// executable's own bundle.
void functionOfTheTestExecutable() {}

// A bundle folder of its own for each case, removed after it.
class BundleTest : public ::testing::Test {
 protected:
  // Each case gets a unique scratch folder with an empty Sample.bundle inside it.
  void SetUp() override {
    scratch_ = platform::fs::makeTemporaryDirectory("bundle-test");
    path_ = scratch_ + "/Sample.bundle";
    ASSERT_TRUE(platform::fs::createDirectory(path_));
  }
  // Clearing the main bundle path restores the default main bundle for later cases before the
  // scratch tree is deleted.
  void TearDown() override {
    Bundle::setMainBundlePath("");
    platform::fs::removeItem(scratch_);
  }

  void writePlist(const std::string& name, const platform::Dictionary& contents) const {
    ASSERT_TRUE(platform::Value(contents).writeToFile(path_ + "/" + name));
  }
  // Writes a file into the bundle whose contents are its own name.
  void writeFile(const std::string& name) const { testing_support::writeFile(path_ + "/" + name, name); }

  std::string scratch_;
  std::string path_;
};

// The table covers these lookup rules. A type is appended with or without its leading dot. An
// empty type makes the name the whole file name. Base.lproj wins over en.lproj. An empty name with
// a type takes the first match by name, so m.dat beats z.dat. Folders count as resources but are
// not searched. No match gives nullopt.
TEST_F(BundleTest, PathForResourceFollowsTheLookupRules) {
  for (const char* name : {"a.png", "a", "z.dat", "m.dat", "Base.lproj/b.txt", "en.lproj/b.txt",
                           "en.lproj/c.txt", "en.lproj/x.strings", "Images/inside.png"})
    writeFile(name);
  const auto bundle = Bundle::bundleWithPath(path_);
  ASSERT_TRUE(bundle);

  const struct {
    std::string name;
    std::optional<std::string> type;
    std::optional<std::string> expected;  // relative to the bundle
  } cases[] = {
      {"a.png", std::nullopt, "a.png"},
      {"a", "png", "a.png"},
      {"a", ".png", "a.png"},
      {"a", "", "a"},  // an empty type takes the name as the whole file name
      {"a", std::nullopt, "a"},
      {"b", "txt", "Base.lproj/b.txt"},  // Base.lproj before en.lproj
      {"c", "txt", "en.lproj/c.txt"},
      {"Images", std::nullopt, "Images"},  // folders are resources too
      {"", "dat", "m.dat"},                // the first by name
      {"", ".dat", "m.dat"},
      {"", "strings", "en.lproj/x.strings"},
      {"missing", "png", std::nullopt},
      {"a", "jpg", std::nullopt},
      {"inside", "png", std::nullopt},  // subfolders are not searched
      {"", std::nullopt, std::nullopt},
      {"", "none", std::nullopt},
  };
  for (const auto& c : cases) {
    // A set type calls the two-argument form and nullopt the one-argument form, so an empty type
    // "" and no type are tested apart.
    const auto found = c.type ? bundle->pathForResource(c.name, std::string_view(*c.type))
                              : bundle->pathForResource(c.name);
    // Expected paths are absolute, built inside the bundle folder.
    const auto expected = c.expected ? std::optional(path_ + "/" + *c.expected) : std::nullopt;
    EXPECT_EQ(found, expected) << "name \"" << c.name << "\" type " << c.type.value_or("(none)");
  }
}

// executablePath joins the CFBundleExecutable name onto the bundle path. resourcePath is the
// bundle path itself. A key that is absent reads as a null Value.
TEST_F(BundleTest, ReadsTheInfoDictionary) {
  writePlist("Info.plist", {{"CFBundleIdentifier", "com.example.sample"},
                            {"CFBundleExecutable", "Sample"},
                            {"CFBundleDisplayName", "Sample"}});
  const auto bundle = Bundle::bundleWithPath(path_);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->bundlePath(), path_);
  EXPECT_EQ(bundle->resourcePath(), path_);
  EXPECT_EQ(bundle->infoDictionary().size(), 3u);
  EXPECT_EQ(bundle->bundleIdentifier(), "com.example.sample");
  EXPECT_EQ(bundle->executablePath(), path_ + "/Sample");
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleDisplayName").stringOr(), "Sample");
  EXPECT_TRUE(bundle->objectForInfoDictionaryKey("NoSuchKey").isNull());
}

// Without Info.plist the bundle still opens: both dictionaries are empty, the identifier is "",
// and there is no executable path.
TEST_F(BundleTest, ABundleWithoutPropertyListsIsEmpty) {
  const auto bundle = Bundle::bundleWithPath(path_);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->infoDictionary().empty());
  EXPECT_TRUE(bundle->settings().empty());
  EXPECT_EQ(bundle->bundleIdentifier(), "");
  EXPECT_EQ(bundle->executablePath(), std::nullopt);
}

// A non-empty value is returned without logging. A missing key and a key set to "" both return ""
// and log "Setting <key> is not set".
TEST_F(BundleTest, SettingsAnswerAndReportMissingKeys) {
  writePlist("Settings.plist", {{"CatalogueURL", "http://127.0.0.1:8765"}, {"SupportMail", ""}});
  const auto bundle = Bundle::bundleWithPath(path_);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->settings().size(), 2u);

  testing_support::ConsoleCapture console;
  EXPECT_EQ(bundle->setting("CatalogueURL"), "http://127.0.0.1:8765");
  EXPECT_TRUE(console.lines().empty());
  EXPECT_EQ(bundle->setting("AssetKey"), "");
  EXPECT_TRUE(console.contains("Setting AssetKey is not set"));
  EXPECT_EQ(bundle->setting("SupportMail"), "");
  EXPECT_TRUE(console.contains("Setting SupportMail is not set"));
}

// A bundle whose Settings.plist is missing or unusable: one line names the file, however many
// settings are asked for.
TEST_F(BundleTest, AnUnusableSettingsFileIsReportedOnce) {
  // One case has no Settings.plist and one has text that is not a property list. In each, three
  // lookups must give one console line that names the file and the reason.
  const struct {
    const char* folder;
    const char* contents;  // nullptr: no Settings.plist
    const char* why;
  } cases[] = {{"Missing.bundle", nullptr, "missing"}, {"Broken.bundle", "key = value", "not a property list"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = scratch_ + "/" + c.folder;
    ASSERT_TRUE(platform::fs::createDirectory(folder));
    if (c.contents) testing_support::writeFile(folder + "/Settings.plist", c.contents);
    const auto bundle = Bundle::bundleWithPath(folder);
    ASSERT_TRUE(bundle);
    testing_support::ConsoleCapture console;
    // The keys include a repeat, so the single line is one per file, not one per distinct key.
    for (const char* key : {"CatalogueURL", "AssetKey", "CatalogueURL"}) EXPECT_EQ(bundle->setting(key), "");
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Settings file " + folder + "/Settings.plist cannot be used (" +
                                                        c.why + "): every setting reads as empty"});
  }
}

// Bounds read from the settings: a finite number above 0 and at most the maximum, else the
// default; a count rounds a fraction up. Only a bound that is set and unusable is said, once.
TEST_F(BundleTest, BoundsAreFinitePositiveNumbersWithinTheirMaximumElseTheirDefault) {
  // Every row uses the default 30 and the maximum 1000000.
  constexpr double kDefault = 30;
  constexpr std::uint64_t kMaximum = 1000000;
  // Strings and numbers both count as numbers. "0.5" gives the bound 0.5, and countSetting rounds
  // it up to 1; 2.25 gives 3. "1000000.5" is above the maximum, so it gives 30 and a line. An
  // empty string acts like an unset key: 30, with no line.
  const struct {
    const char* key;
    std::optional<platform::Value> value;  // nullopt: not set
    double bound;                          // positiveSetting with the maximum
    std::uint64_t count;                   // countSetting with the maximum
    bool said;                             // a console line names the key
  } cases[] = {
      {"Missing", std::nullopt, kDefault, 30, false},
      {"Empty", platform::Value(""), kDefault, 30, false},
      {"Whole", platform::Value("20"), 20, 20, false},
      {"WholeNumber", platform::Value(20), 20, 20, false},
      {"Half", platform::Value("0.5"), 0.5, 1, false},
      {"Fraction", platform::Value(2.25), 2.25, 3, false},
      {"AtTheMaximum", platform::Value("1000000"), 1000000, 1000000, false},
      {"Zero", platform::Value("0"), kDefault, 30, true},
      {"Negative", platform::Value(-3), kDefault, 30, true},
      {"Infinite", platform::Value("inf"), kDefault, 30, true},
      {"NotANumber", platform::Value("nan"), kDefault, 30, true},
      {"Huge", platform::Value("1e30"), kDefault, 30, true},
      {"JustAboveTheMaximum", platform::Value("1000000.5"), kDefault, 30, true},
      {"Words", platform::Value("ten"), kDefault, 30, true},
      {"TrailingText", platform::Value("12 MB"), kDefault, 30, true},
      {"Boolean", platform::Value(true), kDefault, 30, true},
  };
  platform::Dictionary settings;
  for (const auto& c : cases)
    if (c.value) settings.set(c.key, *c.value);
  writePlist("Settings.plist", settings);
  const auto bundle = Bundle::bundleWithPath(path_);
  ASSERT_TRUE(bundle);
  testing_support::ConsoleCapture console;
  // The three calls on one key must add exactly one line for a bad value and none otherwise, so
  // repeated reads do not log again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const std::size_t before = console.lines().size();
    EXPECT_EQ(bundle->positiveSetting(c.key, kDefault, kMaximum), c.bound);
    EXPECT_EQ(bundle->countSetting(c.key, 30, kMaximum), c.count);
    EXPECT_EQ(bundle->positiveSetting(c.key, kDefault, kMaximum), c.bound);
    const auto lines = console.lines();
    ASSERT_EQ(lines.size() - before, c.said ? 1u : 0u);
    if (c.said) {
      // rfind with position 0 checks that the line starts with "Setting <key> is ".
      EXPECT_EQ(lines.back().rfind("Setting " + std::string(c.key) + " is ", 0), 0u) << lines.back();
      EXPECT_NE(lines.back().find("not a number above 0 and at most 1000000: 30 is used"), std::string::npos)
          << lines.back();
    }
  }
  // Without a maximum of its own, a bound stays where a double holds every whole number exactly.
  EXPECT_EQ(bundle->positiveSetting("Huge", 7), 7);
  // Without a maximum of its own, a usable value such as 20 still replaces the default 7.
  EXPECT_EQ(bundle->positiveSetting("Whole", 7), 20);
}

// Files of a bundle that are no regular files (or far larger than their kind) are refused unread,
// whoever reads them, with one line naming each: none holds the reader up or fills its memory.
TEST_F(BundleTest, FilesThatAreNoRegularFilesAreRefusedUnreadWithOneLineEach) {
  // Each reader row gives the file, its size limit and that limit as text, a call that must read
  // nothing, and the prefix of its log line. notFiles supplies each kind of entry that must be
  // refused, with its make step and its reason.
  const struct {
    const char* file;
    std::uint64_t limit;
    const char* limitText;
    std::function<bool(const std::string& folder)> readsNothing;
    const char* line;  // before "<path>: ", after it "<reason>"; nullptr: "Not reading <path>: it is <reason>"
  } readers[] = {
      {"Info.plist", platform::fs::kPropertyListLimit, "4 MiB",
       [](const std::string& folder) { return Bundle::bundleWithPath(folder)->infoDictionary().empty(); }, nullptr},
      {"Settings.plist", platform::fs::kPropertyListLimit, "4 MiB",
       [](const std::string& folder) { return Bundle::bundleWithPath(folder)->setting("CatalogueURL").empty(); },
       "Settings file "},
      {"Localizable.strings", platform::fs::kPropertyListLimit, "4 MiB",
       [](const std::string& folder) {
         return platform::localizedString(*Bundle::bundleWithPath(folder), "Cancel", "", "") == "Cancel";
       },
       nullptr},
      {"guide.xml", platform::fs::kDocumentLimit, "64 MiB",
       [](const std::string& folder) { return !platform::XMLDocument::fromFile(folder + "/guide.xml").rootElement(); },
       nullptr},
      {"picture@2x.png", platform::fs::kPictureFileLimit, "64 MiB",
       [](const std::string& folder) { return platform::Image::fromFile(folder + "/picture@2x.png") == nullptr; },
       nullptr},
  };
  int bundles = 0;
  for (const auto& reader : readers) {
    for (const auto& c : testing_support::notFiles(reader.limit, reader.limitText)) {
      SCOPED_TRACE(std::string(reader.file) + " as " + c.what);
      // A new folder for each entry, since Bundle objects are shared per folder and an earlier
      // read would otherwise be reused.
      const std::string folder = scratch_ + "/Odd" + std::to_string(++bundles) + ".bundle";  // read afresh
      const std::string path = folder + "/" + reader.file;
      c.make(path);
      testing_support::ConsoleCapture console;
      bool nothing = false;
      // endsWithin must report that the read finished within its limit of 5. A reader that blocks
      // on the entry fails the case here.
      EXPECT_TRUE(testing_support::endsWithin(
          5, [&] { nothing = reader.readsNothing(folder); }, path))
          << "it waited";
      EXPECT_TRUE(nothing);
      // Settings.plist uses the same "cannot be used" form as a broken settings file. The other
      // files use "Not reading <path>: it is <reason>", and exactly one line must appear.
      const std::string line = reader.line == nullptr ? "Not reading " + path + ": it is " + c.reason
                                                      : reader.line + path + " cannot be used (" + c.reason +
                                                            "): every setting reads as empty";
      EXPECT_EQ(console.lines(), std::vector<std::string>{line});
    }
  }
}

// displayName uses CFBundleDisplayName, then CFBundleName, then the folder name without its
// extension, so "Plain.bundle" gives "Plain".
TEST_F(BundleTest, DisplayNameComesFromTheInfoDictionaryOrTheFolder) {
  const auto bundle = [this](const char* name, const platform::Dictionary& info) {
    const std::string folder = scratch_ + "/" + name;
    EXPECT_TRUE(platform::fs::createDirectory(folder));
    EXPECT_TRUE(platform::Value(info).writeToFile(folder + "/Info.plist"));
    return Bundle::bundleWithPath(folder);
  };
  EXPECT_EQ(bundle("A.app", {{"CFBundleDisplayName", "Shown"}, {"CFBundleName", "Named"}})->displayName(), "Shown");
  EXPECT_EQ(bundle("B.app", {{"CFBundleName", "Named"}})->displayName(), "Named");
  EXPECT_EQ(bundle("Plain.bundle", {})->displayName(), "Plain");
}

// A trailing slash and a doubled slash name the same folder, so the same shared Bundle is
// returned. A missing path and a regular file give null.
TEST_F(BundleTest, BundlesAreSharedPerFolder) {
  const auto bundle = Bundle::bundleWithPath(path_);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(Bundle::bundleWithPath(path_ + "/"), bundle);
  EXPECT_EQ(Bundle::bundleWithPath(scratch_ + "//Sample.bundle"), bundle);

  writeFile("a.png");
  EXPECT_EQ(Bundle::bundleWithPath(path_ + "/missing.bundle"), nullptr);
  EXPECT_EQ(Bundle::bundleWithPath(path_ + "/a.png"), nullptr);  // a file, not a folder
}

// By default the main bundle is the executable's folder. A set path replaces it, and an empty path
// restores the default.
TEST_F(BundleTest, MainBundleIsTheExecutablesFolderUnlessSet) {
  const std::string defaultPath = Bundle::mainBundle()->bundlePath();
  EXPECT_EQ(defaultPath, executableFolder());  // the test executable lies in no bundle folder

  writePlist("Info.plist", {{"CFBundleDisplayName", "Sample"}});
  Bundle::setMainBundlePath(path_);
  EXPECT_EQ(Bundle::mainBundle()->bundlePath(), path_);
  EXPECT_EQ(Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleDisplayName").stringOr(), "Sample");
  Bundle::setMainBundlePath("");
  EXPECT_EQ(Bundle::mainBundle()->bundlePath(), defaultPath);
}

// The bundle for an address is the folder of the file holding that code. The test function gives
// the executable's folder, platform::log gives the library folder (compared after realpath), and
// null gives null.
TEST_F(BundleTest, BundleForAddressFindsTheFileHoldingTheCode) {
  const auto own = Bundle::bundleForAddress(reinterpret_cast<const void*>(&functionOfTheTestExecutable));
  ASSERT_TRUE(own);
  EXPECT_EQ(own->bundlePath(), executableFolder());

  const auto library = Bundle::bundleForAddress(reinterpret_cast<const void*>(&platform::log));
  ASSERT_TRUE(library);
  EXPECT_EQ(library->bundlePath(), realPath(PLATFORM_LIBRARY_DIR));

  EXPECT_EQ(Bundle::bundleForAddress(nullptr), nullptr);
}

}  // namespace
