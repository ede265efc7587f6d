// SeparateDynamicListViewController: the package installer. The install button asks the catalogue
// for the package of the wallpaper: its address and its seal (the wallpaper it is for, its SHA-256,
// the bundle's version, and the catalogue's Ed25519 signature binding the three). A seal for
// another wallpaper, one that does not verify, or a bundle older than the installed one is refused
// before anything is downloaded. The package is taken from the package cache or downloaded there,
// with the HUD's progress (leftover temporary files of killed downloads are removed first); its
// digest is checked, and it is installed as a plug-in folder swapped in whole (PluginFolder), both
// on a background queue while the HUD's "Unzipping" shows. A cached package that fails its check
// is deleted and downloaded again in the same tap; a downloaded one that fails is deleted; a
// package that cannot be installed is deleted from the cache, so that the next try downloads it
// again.
//
// What the user sees: the HUD while the catalogue answers, "Downloading" with the progress,
// "Unzipping", then the alert "Successfully Applyed" with "Later" and "Respring"; or the HUD's
// errors "Download Error" (no answer, a bad or refused answer, a failed download, a package that
// does not match its seal), "Download Expired" (the background time ran out) and "Unzip Error", or
// the alert "Bundle Error" for a wallpaper the bundle name table does not know.

#include <optional>
#include <string>

#include "app/Common/CatalogueAnswer.h"
#include "app/Common/Respring.h"
#include "app/DynamicWall/ListView/FileHelpers.h"
#include "app/DynamicWall/ListView/PluginFolder.h"
#include "app/DynamicWall/ListView/SeparateDynamicListViewController.h"
#include "engine/Engine/SDStringAddtions.h"
#include "engine/Engine/WYEncode.h"
#include "engine/Engine/WYSystemUtil.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/network/HTTPClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/facilities/ProgressHUD.h"
#include "shared/tables/CreativeWallpapers.h"

namespace {

using platform::network::NetworkError;
using ui::ProgressHUD;

constexpr const char* kPackageRequestPath = "/Kelto/package.php";
constexpr ProgressHUD::MaskType kMask = ProgressHUD::MaskType::Gradient;
constexpr int kOperationNumber = 1;

void logProgress(std::int64_t bytesRead, std::int64_t totalBytesRead, std::int64_t totalBytesExpected,
                 std::int64_t totalBytesReadForFile, std::int64_t totalBytesExpectedToReadForFile) {
  platform::logf("Operation%i: bytesRead: %ld", kOperationNumber, static_cast<long>(bytesRead));
  platform::logf("Operation%i: totalBytesRead: %lld", kOperationNumber, static_cast<long long>(totalBytesRead));
  platform::logf("Operation%i: totalBytesExpected: %lld", kOperationNumber, static_cast<long long>(totalBytesExpected));
  platform::logf("Operation%i: totalBytesReadForFile: %lld", kOperationNumber,
                 static_cast<long long>(totalBytesReadForFile));
  platform::logf("Operation%i: totalBytesExpectedToReadForFile: %lld", kOperationNumber,
                 static_cast<long long>(totalBytesExpectedToReadForFile));
}

}  // namespace

std::optional<std::string> SeparateDynamicListViewController::getBundleNameByWallpaperName(
    std::string_view wallpaperName) {
  const auto name = CreativeWallpapers::bundleNameOf(wallpaperName);
  if (!name) return std::nullopt;
  return std::string(*name);
}

std::string SeparateDynamicListViewController::packageCachePath(const std::string& url) {
  return std::string(kPackageCacheFolder) + WYEncode::MD5EncodedString(url) + ".zip";
}

void SeparateDynamicListViewController::naviBarButtonClick() {
  ProgressHUD::show(kMask);
  const std::string url = SDStringAddtions::httpUrlWithString(
      platform::Bundle::mainBundle()->setting("CatalogueURL") + kPackageRequestPath +
      "?wallpaper=" + WYEncode::URLEncodedString(wallpaperName_));
  platform::log("Package request: " + url);

  auto manager = platform::network::HTTPClient::manager();
  manager->responseSerializer().setAcceptableContentTypes({"text/html"});
  // The blocks hold the screen until the request ends, as the install goes on after a pop.
  auto self = platform::sharedSelf(*this);
  manager->GET(
      url, {},
      [self](platform::network::HTTPRequestOperation&, const platform::Value& answer) {
        const auto package = PackageCheck::readPackageAnswer(answer);
        if (!package) {
          platform::log("No package in the answer: " + CatalogueAnswer::describe(answer));
          ProgressHUD::showErrorWithStatus("Download Error");
          return;
        }
        self->downloadZipWithUrl(package->url, package->seal);
      },
      [](platform::network::HTTPRequestOperation&, const NetworkError& error) {
        platform::log("Error: " + error.description());
        ProgressHUD::showErrorWithStatus("Download Error");
      });
}

void SeparateDynamicListViewController::downloadZipWithUrl(const std::string& url, const PackageCheck::Seal& seal) {
  std::string why;
  const std::string bundleName = getBundleNameByWallpaperName(wallpaperName_).value_or("");
  if (!PackageCheck::checkSeal(seal, wallpaperName_, PackageCheck::publicKey(), &why)) {
    platform::log("Package refused: " + why);
    ProgressHUD::showErrorWithStatus("Download Error");
    return;
  }
  if (auto older = PluginFolder::refusedVersion(bundleName, seal.version)) {
    platform::log("Package refused: " + *older);
    ProgressHUD::showErrorWithStatus("Download Error");
    return;
  }
  const std::string cacheFolder = platform::DevicePath::resolve(kPackageCacheFolder);
  WYSystemUtil::createFolder(cacheFolder);
  platform::network::DownloadOperation::removeLeftoverTemporaries(cacheFolder);
  const std::string targetPath = platform::DevicePath::resolve(packageCachePath(url));
  if (WYSystemUtil::fileExist(targetPath)) {
    ProgressHUD::dismiss();
    installCheckedPackage(url, targetPath, seal, true);
    return;
  }
  download(url, targetPath, seal);
}

void SeparateDynamicListViewController::download(const std::string& url, const std::string& targetPath,
                                                 const PackageCheck::Seal& seal) {
  auto operation = platform::network::HTTPClient::manager()->downloadOperation(url, targetPath);
  operation->setProgressiveDownloadProgressBlock([](std::int64_t bytesRead, std::int64_t totalBytesRead,
                                                    std::int64_t totalBytesExpected, std::int64_t totalBytesReadForFile,
                                                    std::int64_t totalBytesExpectedToReadForFile) {
    logProgress(bytesRead, totalBytesRead, totalBytesExpected, totalBytesReadForFile, totalBytesExpectedToReadForFile);
    const float fraction =
        static_cast<float>(totalBytesReadForFile) / static_cast<float>(totalBytesExpectedToReadForFile);
    ProgressHUD::showProgress(fraction, "Downloading", kMask);
  });
  operation->setShouldExecuteAsBackgroundTaskWithExpirationHandler([] {
    platform::log("Download expired!");
    ProgressHUD::showErrorWithStatus("Download Expired");
  });
  auto self = platform::sharedSelf(*this);
  operation->setCompletionBlockWithSuccess(
      [self, url, targetPath, seal](platform::network::HTTPRequestOperation&, const platform::Value&) {
        self->installCheckedPackage(url, targetPath, seal, false);
      },
      [self, url, targetPath, seal](platform::network::HTTPRequestOperation&, const NetworkError& error) {
        platform::log("Error: " + error.description());
        // A package already at the target path (another download put it there) is taken as this one.
        if (error.domain == platform::network::CocoaErrorDomain &&
            error.code == platform::network::CocoaError::FileWriteFileExists) {
          self->installCheckedPackage(url, targetPath, seal, false);
          return;
        }
        ProgressHUD::showErrorWithStatus("Download Error");
      });
  operation->start();
}

void SeparateDynamicListViewController::installCheckedPackage(const std::string& url, const std::string& zipPath,
                                                              const PackageCheck::Seal& seal, bool cached) {
  ProgressHUD::showWithStatus("Unzipping", kMask);
  auto self = platform::sharedSelf(*this);
  platform::dispatch::globalQueue()->async([self, url, zipPath, seal, cached] {
    std::string why;
    const bool checked = PackageCheck::checkFile(zipPath, seal, &why);
    platform::dispatch::mainQueue()->async([self, url, zipPath, seal, cached, checked, why] {
      if (checked) {
        self->unzipFromPath(zipPath, getBundleNameByWallpaperName(self->wallpaperName_).value_or(""), seal.version);
        return;
      }
      platform::log("Package refused: " + why);
      FileHelpers::removeFile(zipPath);
      // A cached package that the catalogue has since replaced: the new one is downloaded at once.
      if (cached) {
        self->download(url, zipPath, seal);
        return;
      }
      ProgressHUD::showErrorWithStatus("Download Error");
    });
  });
}

void SeparateDynamicListViewController::unzipFromPath(const std::string& zipPath, const std::string& bundleName,
                                                      const std::string& version) {
  if (bundleName.empty()) {
    ProgressHUD::dismiss();
    ui::AlertView::showWithTitle("Bundle Error", "Bundle Name Zero", "OK", {});
    return;
  }
  ProgressHUD::showWithStatus("Unzipping", kMask);
  const PluginFolder::Package package{zipPath, bundleName, platform::Bundle::mainBundle()->setting("PackagePassword"),
                                      version, PluginFolder::Limits::fromSettings()};
  auto self = platform::sharedSelf(*this);
  platform::dispatch::globalQueue()->async([self, package] {
    const auto installed = PluginFolder::install(package);
    platform::dispatch::mainQueue()->async([self, package, installed] { self->showInstallResult(package, installed); });
  });
}

void SeparateDynamicListViewController::showInstallResult(const PluginFolder::Package& package,
                                                          const PluginFolder::Result& installed) {
  if (!installed.ok) {
    platform::log("Unzip failed: " + installed.error);
    FileHelpers::removeFile(package.zipPath);
    ProgressHUD::showErrorWithStatus("Unzip Error");
    return;
  }
  ProgressHUD::dismiss();
  ui::AlertView::showWithTitle("Successfully Applyed", "New Dynamic Wallpaper shoud take effect by respring.", "Later",
                               {"Respring"}, [](ui::AlertView& alert, int buttonIndex) {
                                 if (buttonIndex == alert.cancelButtonIndex()) {
                                   platform::log("Cancelled");
                                   return;
                                 }
                                 if (alert.buttonTitleAtIndex(buttonIndex) != "Respring") return;
                                 platform::log("Spring");
                                 Respring::respring();
                               });
}
