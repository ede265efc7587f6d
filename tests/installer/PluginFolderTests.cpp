// The plug-in folder and the install job on their own, in a device root without the application:
// how versions order, the limits the settings give, a stop at each safe point, and which failures
// put the package at fault.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InstallerFixture.h"
#include "TestSupport.h"
#include "app/DynamicWall/ListView/InstallJob.h"
#include "app/DynamicWall/ListView/PluginFolder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "shared/tables/CreativeWallpapers.h"

namespace installer_tests {
namespace {

TEST(PluginFolderVersions, CompareNumbersAsNumbersAndPreReleasesBeforeTheirRelease) {
  const struct {
    const char* lower;
    const char* higher;
  } ordered[] = {
      {"1.9", "1.10"},    {"1.0b2", "1.0"}, {"1.0b2", "1.0b10"}, {"1.0a1", "1.0b1"},
      {"1.0b2", "1.0.1"}, {"1.0", "1.0.1"}, {"0.9.9", "1.0b1"},  {"1.0b", "1.0b2"},
      {"1.0fc1", "1.0"},  {"2", "10"},      {"1.2.3", "1.2.10"}, {"99999999999999999999", "100000000000000000000"},
      {"1.0b2", "1"},     {"1b", "1.0.1"},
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

// A device root with the procedural wallpaper folder, and small Halvenor packages: the built
// Info.plist, an executable and a data file of a few chunks each.
class PluginFolderTest : public ::testing::Test {
 public:
  PluginFolderTest() : folder_(platform::fs::makeTemporaryDirectory("plugin-folder")) {
    platform::fs::createDirectory(root_(PluginFolder::kProceduralWallpaperFolder), true);
  }
  ~PluginFolderTest() override { platform::fs::removeItem(folder_); }

  // A package of the bundle `name` ("Halvenor") whose files are filled with `fill`, with the
  // entries given besides.
  std::string smallPackage(const std::string& file, char fill, const std::string& name = "Halvenor",
                           std::vector<EZZipTools::ZipEntry> extra = {},
                           const std::string& password = packagePassword()) {
    const std::string contents = folder_ + "/" + file + ".contents";
    testing_support::writeFile(contents + "/executable", std::string(10000, fill));
    testing_support::writeFile(contents + "/data", std::string(9000, fill));
    std::vector<EZZipTools::ZipEntry> entries{{builtBundle("Halvenor") + "/Info.plist", name + ".bundle/Info.plist"},
                                              {contents + "/executable", name + ".bundle/" + name},
                                              {contents + "/data", name + ".bundle/spark.data"}};
    entries.insert(entries.end(), extra.begin(), extra.end());
    const std::string path = folder_ + "/" + file;
    pack(path, entries, password);
    return path;
  }
  PluginFolder::Package halvenor() const { return {"Halvenor", packagePassword(), builtVersion(), {}}; }
  std::string installed() const { return root_(PluginFolder::kProceduralWallpaperFolder) + "/Halvenor.bundle"; }
  std::vector<std::string> stagingLeftovers() const { return installer_tests::stagingLeftovers(root_); }

  testing_support::TemporaryDeviceRoot root_;
  std::string folder_;
};

// However far an install has come when it is asked to stop (the program ends), it leaves the old
// plug-in as it was, or, past the swap, the new one whole; never a mix, never a staging folder.
TEST_F(PluginFolderTest, AStopAtAnySafePointLeavesTheOldPlugInWholeOrTheNewOne) {
  ASSERT_TRUE(PluginFolder::install(smallPackage("old.zip", 'o'), "Halvenor", packagePassword()).ok);
  const Snapshot old = snapshotOf(installed());
  const std::string fresh = smallPackage("new.zip", 'n');
  int stops = 0;
  for (int stopAt = 1; stopAt < 100; ++stopAt) {
    SCOPED_TRACE(stopAt);
    int asked = 0;
    PluginFolder::Package package = halvenor();
    package.stopRequested = [&] { return ++asked == stopAt; };
    const auto result = PluginFolder::install(PackageFile(fresh), package);
    EXPECT_TRUE(stagingLeftovers().empty());
    if (result.ok) {  // past the last safe point
      EXPECT_LT(asked, stopAt);
      EXPECT_EQ(platform::fs::readFile(installed() + "/Halvenor"),
                platform::fs::readFile(folder_ + "/new.zip.contents/executable"));
      EXPECT_EQ(snapshotOf(installed()).size(), old.size());
      break;
    }
    EXPECT_EQ(asked, stopAt);
    EXPECT_EQ(result.error, "the install was stopped before the new plug-in went in");
    EXPECT_FALSE(result.packageAtFault);
    ASSERT_EQ(snapshotOf(installed()), old);
    ++stops;
  }
  // Before reading, each entry and chunk unpacked, each file flushed, and the swap.
  EXPECT_GE(stops, 12);
}

// Each kind of failure, through the install job: the package is at fault for its digest, its
// archive, limits, layout, version or password (a cached copy of it is of no use), never for
// the lock, the staging folder, the disk, a stop, or a file that cannot be read.
struct Arranged {
  InstallJob::Request request;
  std::shared_ptr<void> held;  // what stands in the way while the job runs
};

struct FaultCase {
  const char* name;
  Arranged (*arrange)(PluginFolderTest& test);
  bool checked;
  bool packageAtFault;
  const char* reason;
};

InstallJob::Request requestFor(PluginFolderTest& test, const std::string& path) {
  return {path, sealFor(path, CreativeWallpapers::kFireworksFirstTheme, builtVersion()), test.halvenor()};
}

const FaultCase kFaultCases[] = {
    {"DigestOfAnotherPackage",
     [](PluginFolderTest& test) {
       auto request = requestFor(test, test.smallPackage("p.zip", 'p'));
       request.seal.sha256 = requestFor(test, test.smallPackage("q.zip", 'q')).seal.sha256;
       return Arranged{request, nullptr};
     },
     false, true, "the SHA-256 of "},
    {"NoPackageFile",
     [](PluginFolderTest& test) {
       auto request = requestFor(test, test.smallPackage("p.zip", 'p'));
       request.zipPath = test.folder_ + "/missing.zip";
       return Arranged{request, nullptr};
     },
     false, false, "cannot read "},
    {"NoArchive",
     [](PluginFolderTest& test) {
       testing_support::writeFile(test.folder_ + "/junk.zip", "PK junk");
       return Arranged{requestFor(test, test.folder_ + "/junk.zip"), nullptr};
     },
     true, true, "cannot be read as an archive"},
    {"PastTheEntryLimit",
     [](PluginFolderTest& test) {
       auto request = requestFor(test, test.smallPackage("p.zip", 'p'));
       request.package.limits.entries = 2;
       return Arranged{request, nullptr};
     },
     true, true, "more than 2 entries"},
    {"PastTheByteLimit",
     [](PluginFolderTest& test) {
       auto request = requestFor(test, test.smallPackage("p.zip", 'p'));
       request.package.limits.unpackedBytes = 5000;
       return Arranged{request, nullptr};
     },
     true, true, "more than the limit of 5000"},
    {"AnotherTopFolder",
     [](PluginFolderTest& test) {
       return Arranged{requestFor(test, test.smallPackage("p.zip", 'p', "Murdelle")), nullptr};
     },
     true, true, "not exactly Halvenor.bundle"},
    {"AnotherVersion",
     [](PluginFolderTest& test) {
       auto request = requestFor(test, test.smallPackage("p.zip", 'p'));
       request.package.version = "99.0";
       return Arranged{request, nullptr};
     },
     true, true, "not 99.0"},
    {"AnotherPassword",
     [](PluginFolderTest& test) {
       return Arranged{requestFor(test, test.smallPackage("p.zip", 'p', "Halvenor", {}, "an0therPasswd")), nullptr};
     },
     true, true, "cannot be unpacked"},
    {"LockHeldByAnotherInstall",
     [](PluginFolderTest& test) {
       auto request = requestFor(test, test.smallPackage("p.zip", 'p'));
       request.package.lockWait = std::chrono::milliseconds(50);
       return Arranged{request, std::make_shared<LockHolder>(test.root_(PluginFolder::kLockFile))};
     },
     true, false, "another install holds "},
    {"LockCannotBeOpened",
     [](PluginFolderTest& test) {
       platform::fs::createDirectory(test.root_(PluginFolder::kLockFile));
       return Arranged{requestFor(test, test.smallPackage("p.zip", 'p')), nullptr};
     },
     true, false, "cannot open the install lock "},
    {"FullDisk",
     [](PluginFolderTest& test) {
       auto request = requestFor(test, test.smallPackage("p.zip", 'p'));
       return Arranged{request, std::make_shared<testing_support::FileSizeLimit>(4096)};
     },
     true, false, "File too large"},
};

class FaultKindTest : public PluginFolderTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultKindTest, PutsThePackageAtFaultOnlyForWhatLiesInIt) {
  const FaultCase& c = GetParam();
  Arranged arranged = c.arrange(*this);
  const auto outcome = InstallJob::run(arranged.request, [](std::string_view) { return false; });
  arranged.held.reset();
  EXPECT_EQ(outcome.checked, c.checked);
  EXPECT_FALSE(outcome.result.ok);
  EXPECT_EQ(outcome.result.packageAtFault, c.packageAtFault);
  EXPECT_NE(outcome.result.error.find(c.reason), std::string::npos) << outcome.result.error;
  EXPECT_FALSE(platform::fs::fileExists(installed()));
  EXPECT_TRUE(stagingLeftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(Installer, FaultKindTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A staging folder that cannot be made (no inode left for it) is the device's failure too.
TEST_F(PluginFolderTest, NoRoomForAStagingFolderLeavesThePackageBlameless) {
  const std::string path = smallPackage("p.zip", 'p');
  // Inodes for the file system's root, the procedural wallpaper folder and the lock alone.
  SmallFileSystem small(root_("/System/Library"), 1 << 20, 3);
  if (!small.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  ASSERT_TRUE(platform::fs::createDirectory(root_(PluginFolder::kProceduralWallpaperFolder)));
  const auto outcome = InstallJob::run(requestFor(*this, path), [](std::string_view) { return false; });
  EXPECT_TRUE(outcome.checked);
  EXPECT_FALSE(outcome.result.ok);
  EXPECT_FALSE(outcome.result.packageAtFault);
  EXPECT_NE(outcome.result.error.find("cannot make a staging folder"), std::string::npos) << outcome.result.error;
}

}  // namespace
}  // namespace installer_tests
