// The plug-in folder on its own: how versions order, and the limits the settings give.

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "app/DynamicWall/ListView/PluginFolder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

namespace installer_tests {
namespace {

TEST(PluginFolderVersions, CompareNumbersAsNumbersAndPreReleasesBeforeTheirRelease) {
  const struct {
    const char* lower;
    const char* higher;
  } ordered[] = {
      {"1.9", "1.10"},       {"1.0b2", "1.0"},     {"1.0b2", "1.0b10"},  {"1.0a1", "1.0b1"},
      {"1.0b2", "1.0.1"},    {"1.0", "1.0.1"},     {"0.9.9", "1.0b1"},   {"1.0b", "1.0b2"},
      {"1.0fc1", "1.0"},     {"2", "10"},          {"1.2.3", "1.2.10"},  {"99999999999999999999", "100000000000000000000"},
      {"1.0b2", "1"},        {"1b", "1.0.1"},
  };
  for (const auto& c : ordered) {
    SCOPED_TRACE(std::string(c.lower) + " < " + c.higher);
    EXPECT_EQ(PluginFolder::compareVersions(c.lower, c.higher), -1);
    EXPECT_EQ(PluginFolder::compareVersions(c.higher, c.lower), 1);
  }
  const struct {
    const char* a;
    const char* b;
  } equal[] = {{"1.0", "1"}, {"1.0.0", "1"}, {"01.002", "1.2"}, {"1.0b02", "1.0b2"}, {"", "0"}, {"1..2", "1.0.2"}};
  for (const auto& c : equal) {
    SCOPED_TRACE(std::string(c.a) + " = " + c.b);
    EXPECT_EQ(PluginFolder::compareVersions(c.a, c.b), 0);
    EXPECT_EQ(PluginFolder::compareVersions(c.b, c.a), 0);
  }
}

// A fraction of a count rounds up (a limit of "0.5" entries is 1, not 0, which would be none); a
// limit that is no finite number within its range is its default, with a line naming it.
TEST(PluginFolderLimits, ComeFromTheSettingsRoundedUpOrTheirDefaults) {
  const std::string folder = platform::fs::makeTemporaryDirectory("limits");
  platform::Bundle::setMainBundlePath(testing_support::mirrorBundle(
      TAPESTRA_APP_BUNDLE, folder + "/bundle",
      {{"PackageEntryLimit", "0.5"}, {"PackageUnpackedLimit", "1e30"}, {"PackageExpansionLimit", "inf"}}));
  testing_support::ConsoleCapture console;
  const auto limits = PluginFolder::Limits::fromSettings();
  EXPECT_EQ(limits.entries, 1u);
  EXPECT_EQ(limits.unpackedBytes, 512u << 20);
  EXPECT_EQ(limits.expansionRatio, 100);
  EXPECT_EQ(console.lines().size(), 2u);
  EXPECT_TRUE(console.contains("Setting PackageUnpackedLimit is \"1e30\""));
  EXPECT_TRUE(console.contains("Setting PackageExpansionLimit is \"inf\""));
  platform::Bundle::setMainBundlePath("");
  platform::fs::removeItem(folder);
}

}  // namespace
}  // namespace installer_tests
