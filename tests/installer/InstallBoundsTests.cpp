// The install road against what a peer or the device can do to it, each over an installed plug-in:
// a file system short of inodes, catalogue answers and packages past their limits or dribbled out
// byte by byte, packages that would unpack to too much, the temporary file of a killed download,
// another application process installing at the same time, and packages of an older version.
// After each the previous plug-in folder is byte for byte as it was (or the install is complete),
// and no staging folder is left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstallerFixture.h"
#include "TestServers.h"
#include "app/DynamicWall/ListView/PluginFolder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/Window.h"
#include "platform/ui/facilities/ProgressHUD.h"
#include "shared/tables/CreativeWallpapers.h"

namespace installer_tests {
namespace {

using Screen = SeparateDynamicListViewController;
using ui::ProgressHUD;

class InstallBoundsTest : public InstallFaultTest {
 protected:
  // The main bundle's catalogue address, pointed at another server.
  void pointCatalogueAt(const std::string& url) {
    platform::Bundle::setMainBundlePath(testing_support::mirrorBundle(
        TAPESTRA_APP_BUNDLE, folder_ + "/elsewhere" + std::to_string(++mirrors_), {{"CatalogueURL", url}}));
  }
  // The built Halvenor's Info.plist with another CFBundleVersion, in the test's folder.
  std::string infoPlist(const std::string& version) {
    auto info = platform::Value::fromPlistFile(builtBundle("Halvenor") + "/Info.plist");
    EXPECT_TRUE(info && info->dictionary());
    info->dictionary()->set("CFBundleVersion", version);
    const std::string plist = folder_ + "/Info-" + version + ".plist";
    EXPECT_TRUE(info->writeToFile(plist));
    return plist;
  }
  // A Halvenor package of the built bundle with another CFBundleVersion, in the packages folder.
  std::string packVersion(const std::string& file, const std::string& version) {
    auto entries = bundleEntries("Halvenor");
    for (auto& entry : entries)
      if (entry.name == "Halvenor.bundle/Info.plist") entry.path = infoPlist(version);
    pack(packages_ + "/" + file, entries);
    return packages_ + "/" + file;
  }
  std::string installedVersion() const { return PluginFolder::installedVersion("Halvenor").value_or("(none)"); }

  const std::string halvenor_{CreativeWallpapers::kFireworksFirstTheme};
  int mirrors_ = 0;
};

TEST_F(InstallBoundsTest, AnInstallShortOfInodesIsAnUnzipErrorThatLeavesTheOldPlugIn) {
  // The package is in the cache already (which lies outside the small file system).
  const std::string cached = cacheFile(packageURL("Halvenor.zip"));
  ASSERT_TRUE(platform::fs::copyItem(builtPackage("Halvenor"), cached));
  // A system folder of its own with inodes for its root, the procedural wallpaper folder, the lock,
  // the old plug-in, a staging folder and 8 entries of the new one (its folder and 7 files).
  const std::size_t oldPlugIn = old_.size() + 1;
  SmallFileSystem small(root_("/System/Library"), 64 << 20, 3 + oldPlugIn + 1 + 8);
  if (!small.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  installOld("Halvenor");
  ASSERT_EQ(snapshotOf(installedBundle("Halvenor")), old_);

  EXPECT_EQ(tapInstall(), "Unzip Error");
  EXPECT_TRUE(console_->contains("Unzip failed: the package's ")) << console_->lines().back();
  // The device is short of inodes, the package is not at fault: it stays in the cache.
  EXPECT_EQ(platform::fs::readFile(cached), platform::fs::readFile(builtPackage("Halvenor")));
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), old_);
  std::string why;
  EXPECT_EQ(loadedIdentifier(installedBundle("Halvenor"), &why), "Halvenor") << why;
  EXPECT_TRUE(stagingLeftovers().empty());
}

// A catalogue or package server that sends without end or announces gigabytes is refused through
// the install's own error, as soon as the limit is passed; the settings' limits apply.
TEST_F(InstallBoundsTest, AnswersAndPackagesPastTheirLimitsAreADownloadError) {
  network_tests::FaultyServer faulty;
  const struct {
    const char* name;
    std::string catalogue;  // "" the test's catalogue service
    std::string package;    // "" the catalogue's package
  } cases[] = {
      {"AnswerWithoutEnd", faulty.url("/endless"), ""},
      {"AnswerOfThreeGigabytes", faulty.url("/huge"), ""},
      {"PackageWithoutEnd", "", faulty.url("/endless/Halvenor.zip")},
      {"PackageOfThreeGigabytes", "", faulty.url("/huge/Halvenor.zip")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearScreen();
    if (!c.catalogue.empty()) {
      pointCatalogueAt(c.catalogue);
      EXPECT_EQ(tapInstall(), "Download Error");
    } else {
      startCatalogue(defaultCatalogueOptions(), {{"HTTPDownloadLimit", "4000000"}});
      EXPECT_EQ(installFile(c.package, sealOf(builtPackage("Halvenor"))), "Download Error");
      EXPECT_FALSE(platform::fs::fileExists(cacheFile(c.package)));
    }
    EXPECT_TRUE(console_->contains("Error: Error Domain=NSURLErrorDomain Code=-1103"));
    EXPECT_EQ(platform::fs::contentsOfDirectory(root_(Screen::kPackageCacheFolder))->size(), 0u);
    EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), old_);
  }
  EXPECT_LT(faulty.endlessBytesSent(), std::size_t{16} << 20);  // what the sockets buffer besides
  startCatalogue(defaultCatalogueOptions());
  expectOldIntactThenNextInstallSucceeds();
}

// A catalogue that sends a byte every 10 s never lets the time-out without data pass; the HUD,
// which blocks every touch, goes at the request's deadline.
TEST_F(InstallBoundsTest, ACatalogueThatDribblesIsADownloadErrorAtTheDeadline) {
  network_tests::FaultyServer faulty;
  pointCatalogueAt(faulty.url("/dribble"));
  screen_->navibar()->rightButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  for (int step = 0; step < 5; ++step) {
    EXPECT_EQ(waitForOutcome(0.1), "") << step;
    EXPECT_TRUE(ProgressHUD::isVisible());
    clock_.advance(10);
  }
  EXPECT_EQ(waitForOutcome(0.1), "");
  clock_.advance(10);  // 60 s since the tap
  EXPECT_EQ(waitForOutcome(), "Download Error");
  EXPECT_TRUE(console_->contains("Error: Error Domain=NSURLErrorDomain Code=-1001"));
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), old_);
}

struct LimitCase {
  const char* name;
  const char* setting;
  const char* value;
  bool padded;  // the package holds 32 MB of zeros besides the plug-in
  const char* reason;
};

const LimitCase kLimitCases[] = {
    {"TooManyEntries", "PackageEntryLimit", "20", false, "the package holds more than 20 entries, the limit"},
    {"TooManyBytes", "PackageUnpackedLimit", "1000000", false, "bytes, more than the limit of 1000000"},
    {"ExpandsTooFar", "PackageExpansionLimit", "10", true, "more than 10 times its size"},
};

class PackageLimitTest : public InstallBoundsTest, public ::testing::WithParamInterface<LimitCase> {};

// Checked from the archive's directory before anything is written.
TEST_P(PackageLimitTest, IsAnUnzipErrorBeforeAnythingIsWritten) {
  const LimitCase& c = GetParam();
  auto entries = bundleEntries("Halvenor");
  if (c.padded) {
    testing_support::writeFile(folder_ + "/zeros", std::string(32 << 20, '\0'));
    entries.push_back({folder_ + "/zeros", "Halvenor.bundle/zeros.data"});
  }
  pack(packages_ + "/limited.zip", entries);
  startCatalogue(defaultCatalogueOptions(), {{c.setting, c.value}});
  EXPECT_EQ(installFile("limited.zip"), "Unzip Error");
  EXPECT_TRUE(console_->contains(c.reason)) << console_->lines().back();
  EXPECT_FALSE(platform::fs::fileExists(cacheFile(packageURL("limited.zip"))));
  startCatalogue(defaultCatalogueOptions());
  expectOldIntactThenNextInstallSucceeds();
}

INSTANTIATE_TEST_SUITE_P(Installer, PackageLimitTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(InstallBoundsTest, TheTemporaryFileOfAKilledDownloadIsRemovedByTheNextInstall) {
  const std::string cache = root_(Screen::kPackageCacheFolder);
  const std::string leftover = cache + "/.0123456789ABCDEF0123456789ABCDEF.zip.download-Ab12Cd";
  testing_support::writeFile(leftover, std::string(3 << 20, 'k'));
  EXPECT_EQ(tapInstall(), "Successfully Applyed");
  EXPECT_FALSE(platform::fs::fileExists(leftover));
  EXPECT_EQ(*platform::fs::contentsOfDirectory(cache),
            std::vector<std::string>{platform::fs::lastPathComponent(cacheFile(packageURL("Halvenor.zip")))});
}

// Another application process on this device root is installing: it holds the install lock and
// its staging folder is live. The install waits for it, off the main thread, with the "Unzipping"
// HUD drawn; the other's folder is removed only once that process has gone.
TEST_F(InstallBoundsTest, AnInstallWaitsForAnotherProcessesInstallWithTheHUDDrawn) {
  const auto before = ui::renderScreen();
  const std::string live = root_(std::string(PluginFolder::kStagingPrefix) + "Other1");
  testing_support::writeFile(live + "/Halvenor.bundle/Info.plist", "being unpacked");
  LockHolder other(root_(PluginFolder::kLockFile));
  ASSERT_TRUE(other.holding());

  screen_->navibar()->rightButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  ASSERT_TRUE(platform::dispatch::RunLoop::main().runUntil(
      [&] { return packageDownloads() == 1 && ProgressHUD::status() == "Unzipping"; }, 30));
  EXPECT_EQ(waitForOutcome(1), "");
  clock_.advance(1);  // the main thread is free: timers run, frames are drawn
  EXPECT_EQ(ProgressHUD::state(), ProgressHUD::State::Spinning);
  EXPECT_EQ(ProgressHUD::status(), "Unzipping");
  const auto frame = ui::renderScreen();
  ASSERT_TRUE(before && frame);
  if (const char* shots = std::getenv("TAPESTRA_TEST_SHOTS")) {
    platform::fs::writeFile(std::string(shots) + "/install-before-tap.png", before->pngData().value(), false);
    platform::fs::writeFile(std::string(shots) + "/install-waits-for-lock.png", frame->pngData().value(), false);
  }
  // The mask over the screen, and in its middle the HUD's dark box with its white status text.
  const auto brightness = [](const platform::Image& image, int x, int y) {
    const std::uint32_t pixel = image.pixel(x, y);
    return ((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff);
  };
  EXPECT_NE(brightness(*frame, 40, 900), brightness(*before, 40, 900));
  EXPECT_LT(brightness(*frame, 215, 485), 3 * 48);  // the box
  int white = 0;
  for (int x = 230; x < 410; ++x) white += brightness(*frame, x, 620) > 3 * 200 ? 1 : 0;  // "Unzipping"
  EXPECT_GT(white, 20);
  EXPECT_TRUE(platform::fs::fileExists(live + "/Halvenor.bundle/Info.plist"));
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), old_);

  other.end();  // killed in the middle of its install: its staging folder is a leftover now
  EXPECT_EQ(waitForOutcome(), "Successfully Applyed");
  EXPECT_TRUE(stagingLeftovers().empty());
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")).size(), old_.size());
}

TEST_F(InstallBoundsTest, APackageOlderThanTheInstalledPlugInIsRefusedTheSameVersionInstallsAgain) {
  ASSERT_EQ(installedVersion(), builtVersion());
  const std::string old = packVersion("old.zip", "1.0.0");
  EXPECT_EQ(installFile("old.zip", sealFor(old, halvenor_, "1.0.0")), "Download Error");
  EXPECT_TRUE(console_->contains("Package refused: the package's Halvenor 1.0.0 is older than the installed " +
                                 builtVersion()));
  EXPECT_EQ(packageDownloads(), 0u);
  expectOldIntactThenNextInstallSucceeds();  // the catalogue's package: the same version

  // A newer one installs; the catalogue's answer for the version before it is then refused.
  clearScreen();
  const std::string newer = packVersion("new.zip", "1.10.0");
  EXPECT_EQ(installFile("new.zip", sealFor(newer, halvenor_, "1.10.0")), "Successfully Applyed");
  EXPECT_EQ(installedVersion(), "1.10.0");
  const Snapshot installed = snapshotOf(installedBundle("Halvenor"));
  clearScreen();
  EXPECT_EQ(tapInstall(), "Download Error");
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), installed);
}

TEST_F(InstallBoundsTest, APackageWhoseBundleIsNotItsSealedVersionIsAnUnzipError) {
  const std::string lying = packVersion("lying.zip", "1.0.0");
  EXPECT_EQ(installFile("lying.zip", sealFor(lying, halvenor_, builtVersion())), "Unzip Error");
  EXPECT_TRUE(console_->contains("Unzip failed: the package's Info.plist gives the version 1.0.0, not " +
                                 builtVersion()));
  expectOldIntactThenNextInstallSucceeds();
}

// The version is checked again under the install lock: another process installed a newer one
// while this install waited.
TEST_F(InstallBoundsTest, ANewerPlugInInstalledMeanwhileIsKept) {
  LockHolder other(root_(PluginFolder::kLockFile));
  screen_->navibar()->rightButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  ASSERT_TRUE(platform::dispatch::RunLoop::main().runUntil(
      [&] { return packageDownloads() == 1 && ProgressHUD::status() == "Unzipping"; }, 30));
  EXPECT_EQ(waitForOutcome(0.5), "");
  // What the other process's install leaves: the plug-in of version 2.0.
  platform::fs::removeItem(installedBundle("Halvenor") + "/Info.plist");
  ASSERT_TRUE(platform::fs::copyItem(infoPlist("2.0"), installedBundle("Halvenor") + "/Info.plist"));
  const Snapshot installed = snapshotOf(installedBundle("Halvenor"));
  other.end();
  EXPECT_EQ(waitForOutcome(), "Unzip Error");
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), installed);
  EXPECT_TRUE(console_->contains("older than the installed 2.0"));
  EXPECT_EQ(installedVersion(), "2.0");
}

}  // namespace
}  // namespace installer_tests
