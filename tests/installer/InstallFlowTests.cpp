// The install road as the user walks it: the bundle name table and the cache name, an install from
// the detail screen's button (the catalogue's answer, the download with its progress lines, the
// plug-in folder with its permissions, the alert and its two buttons), a second install from the
// cache, a download whose target appears meanwhile (516), the background time running out, and
// the answers that end in "Download Error" or "Bundle Error".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "InstallerFixture.h"
#include "TestServers.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/facilities/ProgressHUD.h"
#include "shared/tables/CreativeWallpapers.h"

namespace installer_tests {
namespace {

using Screen = SeparateDynamicListViewController;

// Checks the table both ways. Each of the first five rows of kRows must carry the expected
// identifier in order and map to its bundle name. Strings that only resemble entries, including a
// bundle name itself, must map to nothing.
TEST(BundleNameTable, MapsTheFiveIdentifiersAndNothingElse) {
  const struct {
    std::string_view identifier;
    const char* bundle;
  } rows[] = {{CreativeWallpapers::kClock, "Tovarine"},
              {CreativeWallpapers::kFireworksFirstTheme, "Halvenor"},
              {CreativeWallpapers::kFireworksSecondTheme, "Murdelle"},
              {CreativeWallpapers::kFireSign, "Brenquil"},
              {CreativeWallpapers::kCamera, "Ostrelid"}};
  for (std::size_t row = 0; row < std::size(rows); ++row) {
    EXPECT_EQ(CreativeWallpapers::kRows[row].identifier, rows[row].identifier) << row;
    EXPECT_EQ(Screen::getBundleNameByWallpaperName(rows[row].identifier), rows[row].bundle);
  }
  for (const char* other : {"", "Halvenor", "dynamicclock", "DynamicClock ", "Tovarine.bundle"})
    EXPECT_EQ(Screen::getBundleNameByWallpaperName(other), std::nullopt) << other;
  // Sorting puts equal identifiers side by side, so adjacent_find returning end proves every
  // identifier in kRows is distinct.
  std::vector<std::string_view> identifiers;
  for (const auto& wallpaper : CreativeWallpapers::kRows) identifiers.push_back(wallpaper.identifier);
  std::sort(identifiers.begin(), identifiers.end());
  EXPECT_EQ(std::adjacent_find(identifiers.begin(), identifiers.end()), identifiers.end());
}

// The cache name is the MD5 of the whole URL string, as hex, plus ".zip" under a fixed folder. The
// last check shows that any change to the URL, even a trailing "?", gives another file.
TEST(PackageCache, NamesAPackageByTheUpperCaseMd5OfItsAddress) {
  // MD5 of "http://127.0.0.1:8765/packages/Halvenor.zip".
  const std::string url = "http://127.0.0.1:8765/packages/Halvenor.zip";
  const auto digest = platform::crypto::md5(platform::crypto::bytesOf(url));
  std::string upper = platform::crypto::hexEncode(digest);
  // hexEncode's letter case is not relied on; toupper makes the expected name upper case either
  // way.
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_EQ(Screen::packageCachePath(url), "/var/mobile/Library/Tapestra/" + upper + ".zip");
  EXPECT_NE(Screen::packageCachePath(url), Screen::packageCachePath(url + "?"));
}

// For each row whose package was built, installs it the old way, then checks two things: the
// installed bundle has as many entries as the built one, and it loads. why carries the loader's
// reason on failure. After all rows, no staging leftovers may remain.
TEST_F(InstallerTest, EveryBuiltPackageInstallsAsAPlugInTheHomeScreenLoads) {
  for (const auto& wallpaper : CreativeWallpapers::kRows) {
    const std::string name(wallpaper.bundleName);
    SCOPED_TRACE(name);
    if (!platform::fs::isRegularFile(builtPackage(name))) continue;  // built with its plug-in
    installOld(name);
    EXPECT_EQ(snapshotOf(installedBundle(name)).size(), snapshotOf(builtBundle(name)).size());
    std::string why;
    EXPECT_NE(loadedIdentifier(installedBundle(name), &why), "") << why;
  }
  EXPECT_TRUE(stagingLeftovers().empty());
}

// SetUp launches the app before each test. tapInstall fires the navigation bar's right button as a
// touch-up. linesStartingWith uses rfind at position 0 as a starts-with test.
class InstallFlowTest : public InstallerTest {
 protected:
  void SetUp() override { launch(); }
  void tapInstall(Screen& screen) {
    screen.navibar()->rightButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  }
  std::size_t linesStartingWith(const std::string& start) const {
    const auto lines = console_->lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.rfind(start, 0) == 0; });
  }
  // lstat looks at the path itself rather than a link target; if it fails, the zeroed status gives
  // mode 0.
  static mode_t modeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    // 07777 keeps the permission and special bits and drops the file-type bits, so results compare
    // directly with 0755 or 0644.
    return status.st_mode & 07777;
  }
  std::string halvenorURL() const { return packageURL("Halvenor.zip"); }
};

// Row 1 through the whole button path: catalogue request, one download, cache file, plug-in
// folder, then the alert.
TEST_F(InstallFlowTest, TheInstallButtonDownloadsChecksAndInstallsThenLaterLeavesTheHomeScreen) {
  auto screen = openDetail(1);
  ASSERT_TRUE(screen);
  tapInstall(*screen);
  EXPECT_TRUE(ui::ProgressHUD::isVisible());  // while the catalogue answers
  EXPECT_EQ(ui::ProgressHUD::maskType(), ui::ProgressHUD::MaskType::Gradient);
  ASSERT_EQ(waitForOutcome(), "Successfully Applyed");
  const auto alert = ui::AlertView::visibleAlert();
  EXPECT_EQ(alert->message(), "New Dynamic Wallpaper shoud take effect by respring.");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "Later");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "Respring");
  EXPECT_FALSE(ui::ProgressHUD::isVisible());

  // The request carried the identifier and the device parameters; one package download.
  const auto requests = service_->requests();
  const auto request = std::find_if(requests.begin(), requests.end(), [](const std::string& target) {
    return target.rfind("/Kelto/package.php?", 0) == 0;
  });
  ASSERT_NE(request, requests.end());
  // Only the prefix is fixed: the package.php path, row 1's identifier and ag=appstore. The device
  // parameters after the last ampersand are left unchecked.
  EXPECT_EQ(request->rfind("/Kelto/package.php?wallpaper=LiveFireworkCB&ag=appstore&", 0), 0u) << *request;
  EXPECT_EQ(packageDownloads(), 1u);
  // Each kind of progress line must appear at least once for the first operation.
  for (const char* line :
       {"Operation1: bytesRead: ", "Operation1: totalBytesRead: ", "Operation1: totalBytesExpected: ",
        "Operation1: totalBytesReadForFile: ", "Operation1: totalBytesExpectedToReadForFile: "})
    EXPECT_GE(linesStartingWith(line), 1u) << line;
  // The per-file total must equal the built package's size, so some progress line reports the
  // whole file read.
  EXPECT_TRUE(console_->contains("Operation1: totalBytesReadForFile: " +
                                 std::to_string(*platform::fs::fileSize(builtPackage("Halvenor")))));

  // The cache holds the package; the plug-in folder is the built bundle with its permissions.
  EXPECT_EQ(platform::fs::readFile(cacheFile(halvenorURL())), platform::fs::readFile(builtPackage("Halvenor")));
  const std::string bundle = installedBundle("Halvenor");
  EXPECT_EQ(modeOf(bundle), 0755u);
  EXPECT_EQ(modeOf(bundle + "/Halvenor"), 0755u);
  EXPECT_EQ(modeOf(bundle + "/Info.plist"), 0644u);
  // The snapshot's mode text must begin with 100644, a regular file with 0644, for every entry but
  // the executable.
  for (const auto& [path, mode] : snapshotOf(bundle)) {
    if (path != "Halvenor") {
      EXPECT_EQ(mode.substr(0, 6), "100644") << path;
    }
  }
  std::string why;
  EXPECT_EQ(loadedIdentifier(bundle, &why), "Halvenor") << why;
  EXPECT_TRUE(stagingLeftovers().empty());

  // "Later" only logs "Cancelled" and never "Spring".
  tapAlertButton("Later");
  EXPECT_TRUE(console_->contains("Cancelled"));
  EXPECT_FALSE(console_->contains("Spring"));
  // The predicate is never true, so the main loop spins the full 0.2 s; any deferred respring
  // would have written its marker by then.
  platform::dispatch::RunLoop::main().runUntil([] { return false; }, 0.2);
  EXPECT_FALSE(platform::fs::fileExists(root_("/respring-ran")));
}

TEST_F(InstallFlowTest, ASecondInstallTakesThePackageFromTheCacheAndRespringRunsTheDeviceCommand) {
  auto screen = openDetail(2);  // Murdelle
  tapInstall(*screen);
  ASSERT_EQ(waitForOutcome(), "Successfully Applyed");
  // The screen is cleared between the two taps on the same screen, as before every repeated
  // install in these tests.
  clearScreen();
  tapInstall(*screen);
  ASSERT_EQ(waitForOutcome(), "Successfully Applyed");
  // Two installs but one package download: the second is served from the cache file the first
  // left.
  EXPECT_EQ(packageDownloads(), 1u);
  EXPECT_EQ(snapshotOf(installedBundle("Murdelle")).size(), snapshotOf(builtBundle("Murdelle")).size());

  tapAlertButton("Respring");
  EXPECT_TRUE(console_->contains("Spring"));
  const std::string mark = root_("/respring-ran");
  // The respring runs asynchronously, so the test waits up to 10 s for its marker file.
  EXPECT_TRUE(platform::dispatch::RunLoop::main().runUntil([&] { return platform::fs::fileExists(mark); }, 10));
  const auto ran = platform::fs::readFile(mark);
  EXPECT_EQ(std::string(ran->begin(), ran->end()), "0\n");  // once, without arguments
}

// A package rate of 4 << 20, that is 4194304 bytes per second, leaves time to copy the built
// package to the cache path mid-download. The console then reports error 516, yet the result is
// success with a complete bundle.
TEST_F(InstallFlowTest, ADownloadWhoseTargetAppearsMeanwhileIsInstalledAsIfItHadFinished) {
  auto options = defaultCatalogueOptions();
  options.packageBytesPerSecond = 4 << 20;
  startCatalogue(options);
  auto screen = openDetail(1);
  const std::string url = halvenorURL();
  // Calling downloadZipWithUrl directly with the built package's seal skips the catalogue request.
  screen->downloadZipWithUrl(url, sealOf(builtPackage("Halvenor")));
  // The first totalBytesRead line shows the download is under way before the copy is placed.
  ASSERT_TRUE(platform::dispatch::RunLoop::main().runUntil(
      [&] { return console_->contains("Operation1: totalBytesRead: "); }, 10));
  EXPECT_EQ(ui::ProgressHUD::status(), "Downloading");
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Progress);
  ASSERT_TRUE(platform::fs::copyItem(builtPackage("Halvenor"), cacheFile(url)));
  ASSERT_EQ(waitForOutcome(), "Successfully Applyed");
  EXPECT_TRUE(console_->contains("Error: Error Domain=NSCocoaErrorDomain Code=516"));
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")).size(), snapshotOf(builtBundle("Halvenor")).size());
}

// At 100000 bytes per second the download is still running when the app goes to the background.
TEST_F(InstallFlowTest, WhenTheBackgroundTimeRunsOutTheDownloadEndsWithNothingLeft) {
  auto options = defaultCatalogueOptions();
  options.packageBytesPerSecond = 100000;
  // The manual clock's 600 s are no stall, and within the download's first rate window.
  startCatalogue(options, {{"HTTPTimeout", "3600"}, {"HTTPDownloadRateWindow", "3600"}});
  auto screen = openDetail(1);
  const std::string url = halvenorURL();
  screen->downloadZipWithUrl(url, sealOf(builtPackage("Halvenor")));
  ASSERT_TRUE(platform::dispatch::RunLoop::main().runUntil(
      [&] { return console_->contains("Operation1: totalBytesRead: "); }, 10));
  ui::Application::shared().enterBackground();
  // After 599 s nothing has expired; the next second reaches the 600 s limit.
  clock_.advance(599);
  EXPECT_FALSE(console_->contains("Download expired!"));
  EXPECT_EQ(ui::ProgressHUD::status(), "Downloading");
  // Out of time: the handler shows "Download Expired", then the cancellation ends the download.
  clock_.advance(1);
  ASSERT_TRUE(platform::dispatch::RunLoop::main().runUntil(
      [&] { return console_->contains("Error: Error Domain=NSURLErrorDomain Code=-999"); }, 10));
  // The expiry line must precede any -999 error line. find_if over the lines before it returns
  // expired only when none matches.
  const auto lines = console_->lines();
  const auto expired = std::find(lines.begin(), lines.end(), "Download expired!");
  ASSERT_NE(expired, lines.end());
  EXPECT_EQ(std::find_if(lines.begin(), expired,
                         [](const std::string& line) {
                           return line.rfind("Error: ", 0) == 0 && line.find("-999") != std::string::npos;
                         }),
            expired);
  // runPending runs the clock's queued work so the HUD reaches its error state. Then nothing may
  // remain: no cache file, an empty cache folder, no installed bundle.
  clock_.runPending();
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Error);
  EXPECT_EQ(ui::ProgressHUD::status(), "Download Error");
  EXPECT_FALSE(platform::fs::fileExists(cacheFile(url)));
  EXPECT_EQ(platform::fs::contentsOfDirectory(root_(Screen::kPackageCacheFolder))->size(), 0u);
  EXPECT_FALSE(platform::fs::fileExists(installedBundle("Halvenor")));
  ui::Application::shared().enterForeground();
}

// With Halvenor already installed, the screen's identifier is set outside the table and the
// package is sealed for that identifier.
TEST_F(InstallFlowTest, AnIdentifierOutsideTheTableIsABundleErrorOnceThePackageIsAtHand) {
  installOld("Halvenor");
  const Snapshot old = snapshotOf(installedBundle("Halvenor"));
  auto screen = openDetail(1);
  screen->setWallpaperName("NoSuchWallpaper");
  const std::string url = halvenorURL();
  // A catalogue that seals a package for that identifier.
  screen->downloadZipWithUrl(url, sealFor(builtPackage("Halvenor"), "NoSuchWallpaper", builtVersion()));
  // The result is the one-button "Bundle Name Zero" alert. The package was downloaded once and
  // stays cached, and the old plug-in's snapshot is unchanged.
  ASSERT_EQ(waitForOutcome(), "Bundle Error");
  const auto alert = ui::AlertView::visibleAlert();
  EXPECT_EQ(alert->message(), "Bundle Name Zero");
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
  EXPECT_EQ(packageDownloads(), 1u);
  EXPECT_TRUE(platform::fs::isRegularFile(cacheFile(url)));
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), old);
}

TEST_F(InstallFlowTest, NoAnswerOrAnErrorAnswerOfTheCatalogueIsADownloadError) {
  auto screen = openDetail(0);  // Tovarine: not among the catalogue's packages
  tapInstall(*screen);
  // The catalogue's error answer reaches the console and ends before any package download.
  ASSERT_EQ(waitForOutcome(), "Download Error");
  EXPECT_TRUE(console_->contains("Error: No package named Tovarine"));
  EXPECT_EQ(packageDownloads(), 0u);
  clearScreen();

  service_.reset();  // nobody answers
  tapInstall(*screen);
  // Same outcome as the catalogue's error answer; only the console line differs.
  ASSERT_EQ(waitForOutcome(), "Download Error");
  EXPECT_TRUE(console_->contains("Error: Error Domain=NSURLErrorDomain Code=-1004"));
}

}  // namespace
}  // namespace installer_tests
