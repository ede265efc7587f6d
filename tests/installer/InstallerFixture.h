#pragma once
// The installer's tests: the application launched headless on the manual clock, its main bundle
// pointing "CatalogueURL" at a catalogue service of the test's own that serves a packages folder of
// the test's own (copies of the built packages, and faulty ones the test makes) and signs with the
// build's key; packages made, sealed and checked; plug-in folders compared and loaded as the home
// screen loads them.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "app/DynamicWall/ListView/PackageCheck.h"
#include "app/DynamicWall/ListView/SeparateDynamicListViewController.h"
#include "app/QLXAppDelegate.h"
#include "device/catalogue/CatalogueService.h"
#include "engine/ZipTools/EZZipTools.h"
#include "platform/crypto/Crypto.h"
#include "platform/dispatch/Dispatch.h"

namespace installer_tests {

// The built bundle and package of a plug-in.
std::string builtBundle(const std::string& name);
std::string builtPackage(const std::string& name);
// The packages' password (the build's setting).
std::string packagePassword();
// The build's signing key (the catalogue's private half).
platform::crypto::Bytes buildSigningSeed();
// The CFBundleVersion of a built bundle.
std::string builtVersion(const std::string& name = "Halvenor");
// The catalogue's seal of a file for a wallpaper and a version, signed with the seed.
PackageCheck::Seal sealFor(const std::string& path, std::string_view wallpaper, const std::string& version,
                           const platform::crypto::Bytes& seed = buildSigningSeed());
// The same for the first fireworks wallpaper (Halvenor) at its built version.
PackageCheck::Seal sealOf(const std::string& path, const platform::crypto::Bytes& seed = buildSigningSeed());

// The entries of a built bundle as a package holds them ("<Name>.bundle/<file>").
std::vector<EZZipTools::ZipEntry> bundleEntries(const std::string& name);
// Packs entries with a password; asserts.
void pack(const std::string& zipPath, const std::vector<EZZipTools::ZipEntry>& entries,
          const std::string& password = packagePassword());

// Each file and folder below a folder: relative path -> mode and content digest. Equal snapshots
// mean an untouched tree.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshotOf(const std::string& folder);

// Names in the folder of the staging folders ("/System/Library") of the device root that are
// staging folders.
std::vector<std::string> stagingLeftovers(const testing_support::TemporaryDeviceRoot& root);

// Loads a bundle folder's library with the home screen's own loader and answers the principal
// class's identifier; "" (with the reason in *why) when it does not load.
std::string loadedIdentifier(const std::string& bundleFolder, std::string* why = nullptr);

using testing_support::SmallFileSystem;

class InstallerTest : public ::testing::Test {
 protected:
  InstallerTest();
  ~InstallerTest() override;

  // Starts the application on a 4-inch phone.
  void launch();
  // Taps the Creative row and answers the detail screen it pushed.
  std::shared_ptr<SeparateDynamicListViewController> openDetail(std::size_t row);
  // Runs the main loop (real time for the network, the manual clock standing) until the install
  // shows its end: the text of the alert or of the HUD's error ("" when nothing came in time).
  std::string waitForOutcome(double seconds = 30);
  // Answers the alert with the button and lets what it starts run.
  void tapAlertButton(const std::string& title);
  // Puts the HUD and alerts away, so that the next install's end can be told.
  void clearScreen();

  // Host paths.
  std::string proceduralFolder() const;
  std::string installedBundle(const std::string& name) const;
  std::string cacheFile(const std::string& url) const;
  std::string packageURL(const std::string& file) const { return service_->baseURL() + "/packages/" + file; }
  // Installs a plug-in from its built package without the application (the "old" plug-in).
  void installOld(const std::string& name);
  // Names in the folder of the staging folders ("/System/Library") that are staging folders.
  std::vector<std::string> stagingLeftovers() const;
  // Requests of the catalogue for package files.
  std::size_t packageDownloads() const;
  // Replaces the catalogue service (another packages folder, signing key or rate); the main bundle's
  // settings point at it, with the further settings given.
  void startCatalogue(catalogue::Options options, const platform::Dictionary& settings = {});
  catalogue::Options defaultCatalogueOptions() const;

  testing_support::TemporaryDeviceRoot root_;
  platform::dispatch::ManualClock clock_;
  std::string folder_;    // the test's own: packages, bundles
  std::string packages_;  // the catalogue's packages folder
  std::unique_ptr<catalogue::CatalogueService> service_;
  std::shared_ptr<QLXAppDelegate> delegate_;
  std::unique_ptr<testing_support::ConsoleCapture> console_;
};

// Over an installed Halvenor, the detail screen of Halvenor's row.
class InstallFaultTest : public InstallerTest {
 protected:
  void SetUp() override;

  // Installs the file of the test's packages folder through the detail screen with a seal.
  std::string installFile(const std::string& file, const PackageCheck::Seal& seal);
  std::string installFile(const std::string& file) { return installFile(file, sealOf(packages_ + "/" + file)); }
  // Taps the install button and waits for its end.
  std::string tapInstall();

  // The previous plug-in is as it was and loads; nothing is staged; then the button installs anew.
  void expectOldIntactThenNextInstallSucceeds();

  Snapshot old_;
  std::shared_ptr<SeparateDynamicListViewController> screen_;
};

using testing_support::LockHolder;

}  // namespace installer_tests
