/*
 * Helpers and fixtures for the installer tests. Free functions find the built bundles and
 * packages, seal a file the way the catalogue does (signing wallpaper, digest and version with the
 * build's key), pack entries into password-protected archives, and snapshot or load a plug-in
 * folder so tests can tell whether it was touched. InstallerTest gives each test a temporary
 * device root, its own packages folder and its own catalogue service, and mirrors the application
 * bundle so that "CatalogueURL" points at that service. InstallFaultTest's SetUp must call launch
 * before openDetail, because the detail screen is reached through the delegate; it records the old
 * Halvenor's snapshot between installOld and opening the screen.
 */
#include "InstallerFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "app/DynamicWall/ListView/PluginFolder.h"
#include "app/WallList/SSSeparateDynamicWallListViewController.h"
#include "device/home/WallpaperBundle.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/facilities/Analytics.h"
#include "platform/ui/facilities/ProgressHUD.h"
#include "shared/tables/CreativeWallpapers.h"

namespace installer_tests {

namespace stdfs = std::filesystem;
namespace crypto = platform::crypto;

// Only joins strings: "Halvenor" gives TAPESTRA_BUNDLES_DIR + "/Halvenor.bundle", and nothing
// checks that the folder exists.
std::string builtBundle(const std::string& name) { return std::string(TAPESTRA_BUNDLES_DIR) + "/" + name + ".bundle"; }

std::string builtPackage(const std::string& name) { return std::string(TAPESTRA_PACKAGES_DIR) + "/" + name + ".zip"; }

// Read from the built application bundle's settings on each call, so packing and unpacking in the
// tests use the same password the application is built with.
std::string packagePassword() {
  return platform::Bundle::bundleWithPath(TAPESTRA_APP_BUNDLE)->setting("PackagePassword");
}

// A missing key file records a non-fatal failure and gives empty bytes, so the test keeps running
// and the signatures made from the result fail to verify.
crypto::Bytes buildSigningSeed() {
  const auto text = platform::fs::readFile(TAPESTRA_CATALOGUE_SIGNING_KEY);
  if (!text) {
    ADD_FAILURE() << "no key in " << TAPESTRA_CATALOGUE_SIGNING_KEY;
    return {};
  }
  // Trailing whitespace, such as the final newline of a text file, is trimmed so that it never
  // reaches hexDecode.
  std::string hex(text->begin(), text->end());
  while (!hex.empty() && std::isspace(static_cast<unsigned char>(hex.back()))) hex.pop_back();
  // Text that does not decode as hex also gives empty bytes rather than stopping the test.
  return crypto::hexDecode(hex).value_or(crypto::Bytes());
}

std::string builtVersion(const std::string& name) {
  const auto info = platform::Value::fromPlistFile(builtBundle(name) + "/Info.plist");
  EXPECT_TRUE(info) << name;
  // A missing or unreadable Info.plist records a failure and gives an empty version.
  return info ? (*info)["CFBundleVersion"].stringOr() : std::string();
}

PackageCheck::Seal sealFor(const std::string& path, std::string_view wallpaper, const std::string& version,
                           const crypto::Bytes& seed) {
  // An unreadable file records a failed expectation but still produces a seal, so the caller can
  // carry on.
  const auto digest = crypto::sha256OfFile(path);
  EXPECT_TRUE(digest) << path;
  const std::string sha256 = crypto::hexEncode(digest.value_or(std::array<std::uint8_t, 32>{}));
  // The signature covers sealMessage of the wallpaper, hex digest and version together, so
  // changing any one of them under the same signature makes verification fail; a failed signing
  // gives an empty signature.
  const auto signature = crypto::ed25519::sign(seed, crypto::bytesOf(PackageCheck::sealMessage(wallpaper, sha256, version)));
  // Aggregate order is wallpaper, sha256, version, signature, the same order the tests use when
  // they build seals by hand.
  return {std::string(wallpaper), sha256, version, crypto::base64Encode(signature.value_or(crypto::Bytes()))};
}

PackageCheck::Seal sealOf(const std::string& path, const crypto::Bytes& seed) {
  // Whatever path is given, the seal is for the first fireworks wallpaper at Halvenor's built
  // version.
  return sealFor(path, CreativeWallpapers::kFireworksFirstTheme, builtVersion(), seed);
}

std::vector<EZZipTools::ZipEntry> bundleEntries(const std::string& name) {
  std::vector<EZZipTools::ZipEntry> entries;
  const stdfs::path bundle = builtBundle(name);
  // Only regular files become entries. Each one pairs its host path with "<name>.bundle/<relative
  // path>", so .../Halvenor.bundle/Info.plist becomes "Halvenor.bundle/Info.plist".
  for (const auto& entry : stdfs::recursive_directory_iterator(bundle)) {
    if (!entry.is_regular_file()) continue;
    entries.push_back({entry.path().string(), name + ".bundle/" + stdfs::relative(entry.path(), bundle).string()});
  }
  return entries;
}

void pack(const std::string& zipPath, const std::vector<EZZipTools::ZipEntry>& entries, const std::string& password) {
  // An ASSERT inside a void helper returns only from the helper; the calling test continues unless
  // it checks HasFatalFailure.
  ASSERT_TRUE(EZZipTools::createZipFilePasswordToZipEntries(zipPath, password, entries)) << zipPath;
}

Snapshot snapshotOf(const std::string& folder) {
  Snapshot snapshot;
  std::error_code error;
  // The error_code overloads mean a missing folder or an unreadable entry stops the walk instead
  // of throwing, so a missing folder gives an empty snapshot.
  for (stdfs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // lstat records a symbolic link as a link, without following it.
    struct stat status {};
    ::lstat(it->path().c_str(), &status);
    // The mode is printed in octal, so a regular file with permissions 644 reads "100644"; a
    // change of type or of permissions changes the snapshot.
    std::string value = platform::format("%o", static_cast<unsigned>(status.st_mode));
    // Only regular files get a SHA-256 of their content appended, so folders and links compare by
    // mode alone.
    if (S_ISREG(status.st_mode)) {
      const auto bytes = platform::fs::readFile(it->path().string());
      value += " " + crypto::hexEncode(crypto::sha256(bytes.value_or(crypto::Bytes())));
    }
    // Keys are relative to the folder, so snapshots of the same tree taken at different times or
    // places compare equal.
    snapshot[stdfs::relative(it->path(), folder).string()] = value;
  }
  return snapshot;
}

// Inspection and loading run in turn. A failed inspection skips the load by using an empty
// Checked, and *why then takes the inspection's error; otherwise it takes the loader's. why may be
// null.
std::string loadedIdentifier(const std::string& bundleFolder, std::string* why) {
  const auto bundle = home::inspectWallpaperBundle(bundleFolder);
  const auto principal = bundle.value ? home::loadPrincipalClass(*bundle.value)
                                      : home::Checked<const springboard::SBFProceduralWallpaperClass*>{};
  if (!principal.value) {
    if (why) *why = bundle.value ? principal.error : bundle.error;
    return {};
  }
  return (*principal.value)->identifier();
}

// Each test gets its own temporary folder with copies of the three built packages, so a test may
// add or damage packages without touching the build output.
InstallerTest::InstallerTest()
    : folder_(platform::fs::makeTemporaryDirectory("installer")), packages_(folder_ + "/packages") {
  platform::fs::createDirectory(packages_, true);
  for (const char* name : {"Halvenor", "Murdelle", "Brenquil"})
    EXPECT_TRUE(platform::fs::copyItem(builtPackage(name), packages_ + "/" + name + ".zip")) << name;
  // The catalogue is started here, which also repoints the main bundle at it before any test code
  // runs.
  startCatalogue(defaultCatalogueOptions());
  // The device profile is written into the temporary root for the application to read when it
  // launches.
  root_.writeProfile({{"HardwareModel", "iPhone6,1"},
                      {"SystemVersion", "7.1"},
                      {"ScreenWidth", 320.0},
                      {"ScreenHeight", 568.0},
                      {"ScreenScale", 2.0}});
  // These folders are created in the root ahead of time; createDirectory is called with true for
  // each of them.
  for (const char* folder :
       {"/var/mobile/Library", "/var/mobile/Documents", "/System/Library/ProceduralWallpaper", "/usr/bin"})
    platform::fs::createDirectory(root_(folder), true);
  // The respring tool is copied into the root's /usr/bin.
  EXPECT_TRUE(platform::fs::copyItem(FAKE_RESPRING, root_("/usr/bin/respring")));
  console_ = std::make_unique<testing_support::ConsoleCapture>();
}

// Teardown order: alerts and the HUD are dismissed while the clock still exists, the application
// and analytics are reset, the bundle path is cleared, console capture and the catalogue stop, and
// last the test's folder with its packages and mirrored bundles is removed.
InstallerTest::~InstallerTest() {
  clearScreen();
  ui::Application::resetForTesting();
  ui::Analytics::resetForTesting();
  platform::Bundle::setMainBundlePath("");
  console_.reset();
  service_.reset();
  platform::fs::removeItem(folder_);
}

catalogue::Options InstallerTest::defaultCatalogueOptions() const {
  catalogue::Options options;
  options.root = root_.path();
  options.packages = packages_;
  options.signingKey = TAPESTRA_CATALOGUE_SIGNING_KEY;
  options.packagePassword = packagePassword();
  return options;
}

// The previous service is destroyed first, so two catalogues never run at once.
void InstallerTest::startCatalogue(catalogue::Options options, const platform::Dictionary& settings) {
  service_.reset();
  service_ = std::make_unique<catalogue::CatalogueService>(std::move(options));
  // The service's answer must be positive; otherwise the assertion returns before the main bundle
  // is repointed, and the previous mirror stays in place.
  ASSERT_GT(service_->startInBackground(), 0);
  // This counter is shared by every test in the process, so each restart mirrors into a new folder
  // (bundle1, bundle2, …) instead of writing over the previous mirror.
  static int mirrors = 0;
  platform::Dictionary mirrored = settings;
  // "CatalogueURL" is set after the given settings are copied, so it overrides any value passed
  // in.
  mirrored.set("CatalogueURL", service_->baseURL());
  platform::Bundle::setMainBundlePath(
      testing_support::mirrorBundle(TAPESTRA_APP_BUNDLE, folder_ + "/bundle" + std::to_string(++mirrors), mirrored));
}

// Resetting first lets one test launch more than once; runPending then runs what launching left on
// the manual clock.
void InstallerTest::launch() {
  ui::Application::resetForTesting();
  delegate_ = std::make_shared<QLXAppDelegate>();
  ui::Application::launchForTesting(delegate_);
  clock_.runPending();
}

std::shared_ptr<SeparateDynamicListViewController> InstallerTest::openDetail(std::size_t row) {
  // Expects the first tab to be a navigation controller; any other type makes the reference
  // dynamic_cast throw std::bad_cast.
  auto& navigation =
      dynamic_cast<ui::NavigationController&>(*delegate_->tabRootViewController()->viewControllers().at(0));
  // Popping to the root first lets openDetail be called again from the list after an earlier
  // detail screen.
  navigation.popToRootViewControllerAnimated(false);
  auto& list = dynamic_cast<SSSeparateDynamicWallListViewController&>(*navigation.viewControllers().front());
  list.tableViewDidSelectRowAtIndexPath(*list.tableView(), ui::IndexPath::forRow(row, 0));
  // One second on the manual clock runs what the selection scheduled before the top view
  // controller is read.
  clock_.advance(1);
  // A different pushed controller gives null, which the expectation reports and the caller
  // receives.
  auto detail = std::dynamic_pointer_cast<SeparateDynamicListViewController>(navigation.topViewController());
  EXPECT_TRUE(detail) << "row " << row << " pushed no detail screen";
  return detail;
}

std::string InstallerTest::waitForOutcome(double seconds) {
  std::string outcome;
  // The predicate is checked on the main run loop until it returns true or the time runs out. A
  // visible alert's title wins over a HUD error, and an empty result means neither appeared in
  // time.
  platform::dispatch::RunLoop::main().runUntil(
      [&] {
        if (auto alert = ui::AlertView::visibleAlert()) outcome = alert->title();
        else if (ui::ProgressHUD::state() == ui::ProgressHUD::State::Error) outcome = ui::ProgressHUD::status();
        return !outcome.empty();
      },
      seconds);
  return outcome;
}

void InstallerTest::tapAlertButton(const std::string& title) {
  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert(title)) << title;
  // One second on the manual clock runs what the tapped button started.
  clock_.advance(1);
}

// Alerts are dismissed with button index 0 and no animation, one after another until none shows,
// so stacked alerts are all cleared.
void InstallerTest::clearScreen() {
  while (auto alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
  ui::ProgressHUD::dismiss();
  // Five seconds on the manual clock run what the dismissals scheduled.
  clock_.advance(5);
}

std::string InstallerTest::proceduralFolder() const { return root_(PluginFolder::kProceduralWallpaperFolder); }

std::string InstallerTest::installedBundle(const std::string& name) const {
  return proceduralFolder() + "/" + name + ".bundle";
}

// The application's cache path for the address, mapped into the test's device root.
std::string InstallerTest::cacheFile(const std::string& url) const {
  return root_(SeparateDynamicListViewController::packageCachePath(url));
}

void InstallerTest::installOld(const std::string& name) {
  // Installs straight through PluginFolder, without the application or a seal, so there is a
  // previous plug-in to replace.
  const auto result = PluginFolder::install(builtPackage(name), name, packagePassword());
  ASSERT_TRUE(result.ok) << result.error;
}

std::vector<std::string> stagingLeftovers(const testing_support::TemporaryDeviceRoot& root) {
  std::vector<std::string> found;
  // Staging folders are found by name only: any entry in the root's /System/Library that starts
  // with the last path component of kStagingPrefix. A missing folder lists nothing.
  const std::string prefix = platform::fs::lastPathComponent(PluginFolder::kStagingPrefix);
  for (const std::string& name :
       platform::fs::contentsOfDirectory(root("/System/Library")).value_or(std::vector<std::string>{}))
    if (name.rfind(prefix, 0) == 0) found.push_back(name);
  return found;
}

std::vector<std::string> InstallerTest::stagingLeftovers() const { return installer_tests::stagingLeftovers(root_); }

std::size_t InstallerTest::packageDownloads() const {
  std::size_t count = 0;
  // Only targets starting with "/packages/" count, so package.php requests are left out, and each
  // download of the same file counts again.
  for (const std::string& target : service_->requests())
    if (target.rfind("/packages/", 0) == 0) ++count;
  return count;
}

void InstallFaultTest::SetUp() {
  launch();
  installOld("Halvenor");
  old_ = snapshotOf(installedBundle("Halvenor"));
  // More than twenty entries shows the built bundle really unpacked, so a later equal snapshot is
  // a meaningful check.
  ASSERT_GT(old_.size(), 20u);
  // Row 1 is Halvenor's row, so the screen installs over the plug-in installed just above.
  screen_ = openDetail(1);
  ASSERT_TRUE(screen_);
}

std::string InstallFaultTest::installFile(const std::string& file, const PackageCheck::Seal& seal) {
  screen_->downloadZipWithUrl(packageURL(file), seal);
  return waitForOutcome();
}

std::string InstallFaultTest::tapInstall() {
  // The navigation bar's right button is pressed as a touch-up-inside, the same path a user's tap
  // takes.
  screen_->navibar()->rightButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  return waitForOutcome();
}

// After a failure, Halvenor must be unchanged byte for byte, still load, and have no staging
// folder left. The button then installs again, and that success is checked by entry count and by
// the executable's mode and digest, not by a full snapshot.
void InstallFaultTest::expectOldIntactThenNextInstallSucceeds() {
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), old_);
  std::string why;
  EXPECT_EQ(loadedIdentifier(installedBundle("Halvenor"), &why), "Halvenor") << why;
  EXPECT_TRUE(stagingLeftovers().empty());
  clearScreen();
  // The expected text is the exact success alert title the application shows.
  EXPECT_EQ(tapInstall(), "Successfully Applyed");
  const Snapshot installed = snapshotOf(installedBundle("Halvenor"));
  EXPECT_EQ(installed.size(), old_.size());
  // The key "Halvenor" inside the bundle is its executable; at throws if the new install lacks it.
  EXPECT_EQ(installed.at("Halvenor"), old_.at("Halvenor"));
  EXPECT_TRUE(stagingLeftovers().empty());
}

}  // namespace installer_tests
