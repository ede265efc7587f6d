// SeparateDynamicListViewController: the package installer. The install button asks the catalogue
// for the package of the wallpaper: its address and its seal (the wallpaper it is for, its SHA-256,
// the bundle's version, and the catalogue's Ed25519 signature binding the three). A seal for
// another wallpaper, one that does not verify, or a bundle older than the installed one is refused
// before anything is downloaded. The package is taken from the package cache or downloaded there,
// with the HUD's progress (leftover temporary files of killed downloads are removed first); one
// background job (InstallJob), while the HUD's "Unzipping" shows, opens it once, checks its digest
// and installs those same bytes as a plug-in folder swapped in whole (PluginFolder). A cached
// package that is not the sealed one is deleted and downloaded again in the same tap; a downloaded
// one that is not is deleted; a package that cannot be installed through its own fault (its
// limits, layout or version) is deleted from the cache, so that the next try downloads it again,
// while one that failed for the device's sake (the lock, the disk) stays for the next try.
//
// What the user sees: the HUD while the catalogue answers, "Downloading" with the progress,
// "Unzipping", then the alert "Successfully Applyed" with "Later" and "Respring"; or the HUD's
// errors "Download Error" (no answer, a bad or refused answer, a failed download, a package that
// does not match its seal or cannot be checked), "Download Expired" (the background time ran out)
// and "Unzip Error", or the alert "Bundle Error" for a wallpaper the bundle name table does not
// know. The job always ends in one of these, whatever it meets.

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
    unzipFromPath(targetPath, bundleName, {url, seal, true});
    return;
  }
  download(targetPath, bundleName, {url, seal, false});
}

void SeparateDynamicListViewController::download(const std::string& targetPath, const std::string& bundleName,
                                                 const PackageOrigin& origin) {
  auto operation = platform::network::HTTPClient::manager()->downloadOperation(origin.url, targetPath);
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
  PackageOrigin downloaded = origin;
  downloaded.cached = false;
  operation->setCompletionBlockWithSuccess(
      [targetPath, bundleName, downloaded](platform::network::HTTPRequestOperation&, const platform::Value&) {
        unzipFromPath(targetPath, bundleName, downloaded);
      },
      [targetPath, bundleName, downloaded](platform::network::HTTPRequestOperation&, const NetworkError& error) {
        platform::log("Error: " + error.description());
        // A package already at the target path (another download put it there) is taken as this one.
        if (error.domain == platform::network::CocoaErrorDomain &&
            error.code == platform::network::CocoaError::FileWriteFileExists) {
          unzipFromPath(targetPath, bundleName, downloaded);
          return;
        }
        ProgressHUD::showErrorWithStatus("Download Error");
      });
  operation->start();
}

void SeparateDynamicListViewController::unzipFromPath(const std::string& zipPath, const std::string& bundleName,
                                                      const PackageOrigin& origin) {
  if (bundleName.empty()) {
    ProgressHUD::dismiss();
    ui::AlertView::showWithTitle("Bundle Error", "Bundle Name Zero", "OK", {});
    return;
  }
  ProgressHUD::showWithStatus("Unzipping", kMask);
  InstallJob::Request request{zipPath,
                              origin.seal,
                              {bundleName, platform::Bundle::mainBundle()->setting("PackagePassword"),
                               origin.seal.version, PluginFolder::Limits::fromSettings()}};
  InstallJob::start(std::move(request), [zipPath, bundleName, origin](const InstallJob::Outcome& outcome) {
    showInstallResult(zipPath, bundleName, origin, outcome);
  });
}

void SeparateDynamicListViewController::showInstallResult(const std::string& zipPath, const std::string& bundleName,
                                                          const PackageOrigin& origin,
                                                          const InstallJob::Outcome& outcome) {
  const PluginFolder::Result& result = outcome.result;
  if (!outcome.checked) {
    platform::log("Package refused: " + result.error);
    if (result.packageAtFault) {
      FileHelpers::removeFile(zipPath);
      // A cached package that the catalogue has since replaced: the new one is downloaded at once.
      if (origin.cached) {
        download(zipPath, bundleName, origin);
        return;
      }
    }
    ProgressHUD::showErrorWithStatus("Download Error");
    return;
  }
  if (!result.ok) {
    platform::log("Unzip failed: " + result.error);
    if (result.packageAtFault) FileHelpers::removeFile(zipPath);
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
