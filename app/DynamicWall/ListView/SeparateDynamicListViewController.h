#pragma once
// The Creative detail screen: one Creative wallpaper's thumbnails, three to a row. The top-left
// thumbnail opens the live demo of the wallpaper, every other one the instruction prompt. The
// bar's left button goes back to the Creative list, its right button installs the wallpaper
// (SeparateDynamicListViewController+Installer.cpp): the catalogue is asked for the package's
// address and seal, the package comes from the package cache or is downloaded into it, is checked
// against the seal and installed as the plug-in folder, and "Respring" restarts the home screen.
//
// The Creative list makes the screen, sets the wallpaper identifier and the thumbnails, calls
// loadListData (which loads the view) and pushes it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DynamicWall/ListView/InstallJob.h"
#include "app/DynamicWall/ListView/ListNavigationView.h"
#include "app/DynamicWall/ListView/PackageCheck.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class SeparateDynamicListViewController : public ui::ViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "listviewcell";
  // The package cache: a package lies there under the upper-case MD5 of its address and ".zip".
  static constexpr const char* kPackageCacheFolder = "/var/mobile/Library/Tapestra/";

  ~SeparateDynamicListViewController() override;

  const std::string& wallpaperName() const { return wallpaperName_; }
  void setWallpaperName(std::string name) { wallpaperName_ = std::move(name); }
  const std::vector<std::string>& targetThumbArray() const { return targetThumbArray_; }
  void setTargetThumbArray(std::vector<std::string> names) { targetThumbArray_ = std::move(names); }
  const std::shared_ptr<ui::TableView>& listView() const { return listView_; }
  const std::shared_ptr<ListNavigationView>& navibar() const { return navibar_; }

  void viewDidLoad() override;
  // (Re)builds the thumbnail table below the bar: 503 points high on a 4-inch screen, else 415.
  void loadListData();

  std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 1; }
  std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

  // Actions.
  void backAction();
  void naviBarButtonClick();
  void showDemoWall();
  void showInstructionPrompt();

  // The installer (SeparateDynamicListViewController+Installer.cpp). Once the package's address is
  // at hand, the install holds nothing of the screen: it goes on, and shows its end, when the
  // screen is popped meanwhile, and the screen goes on the main thread.
  // The bundle name table (CreativeWallpapers): nullopt for an unknown identifier.
  static std::optional<std::string> getBundleNameByWallpaperName(std::string_view wallpaperName);
  // The device path of the cached package of an address.
  static std::string packageCachePath(const std::string& url);
  // The package of the address from the cache, or downloaded into it, checked against the
  // catalogue's seal, then unpacked with the bundle name of wallpaperName.
  void downloadZipWithUrl(const std::string& url, const PackageCheck::Seal& seal);
  // Where a package comes from: its address and seal, and whether it was in the package cache (a
  // cached package that is not the sealed one is downloaded again).
  struct PackageOrigin {
    std::string url;
    PackageCheck::Seal seal;
    bool cached = false;
  };
  // Checks the package (a host path) against the seal and installs it as the plug-in `bundleName`
  // (InstallJob, on a background queue, the HUD's "Unzipping" showing meanwhile), then offers the
  // respring; the bundle must be of the sealed version and not older than the installed one.
  static void unzipFromPath(const std::string& zipPath, const std::string& bundleName, const PackageOrigin& origin);

  std::string className() const override { return "SeparateDynamicListViewController"; }

 private:
  static void download(const std::string& targetPath, const std::string& bundleName, const PackageOrigin& origin);
  static void showInstallResult(const std::string& zipPath, const std::string& bundleName, const PackageOrigin& origin,
                                const InstallJob::Outcome& outcome);

  std::string wallpaperName_;
  std::vector<std::string> targetThumbArray_;
  std::shared_ptr<ui::TableView> listView_;      // owned (also our subview)
  std::shared_ptr<ListNavigationView> navibar_;  // owned (also our subview)
};
