#pragma once
// The home screen: the chosen procedural wallpaper over the whole screen, or the chosen stock bokeh
// wallpaper (the first when nothing is chosen; the plain stock background on a device without the
// stock bundle), with the wallpaper strip, which comes up from the bottom edge on demand.
//
// How it drives a wallpaper's principal class: the view is made with initWithFrame and the
// screen's frame, the delegate set, the chosen preset applied with setWallpaperOptions, the view
// put on screen and animation switched on; before the wallpaper goes (another choice, or the home
// screen exits) animation is switched off. The bundle's safe-mode mark is set before its code
// runs (without it the code does not run) and becomes the drawing record once three frames have
// been drawn with it; the record goes when the wallpaper is ended in order (HomePreferences). A
// wallpaper that safe mode has turned off is listed and has its tile, marked off; choosing it
// again turns it on.
//
// Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "device/home/HomePreferences.h"
#include "device/home/InstalledWallpapers.h"
#include "device/home/StockBackgroundView.h"
#include "device/home/StockWallpapers.h"
#include "device/home/WallpaperStrip.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/springboard/ProceduralWallpaper.h"
#include "platform/ui/ViewController.h"

namespace home {

class HomeScreenController : public ui::ViewController, public springboard::SBFProceduralWallpaperDelegate {
 public:
  // Frames drawn with a new wallpaper before its safe-mode mark is cleared, and the time between.
  static constexpr int kFramesBeforeTrust = 3;
  static constexpr double kFrameSeconds = 0.25;

  HomeScreenController();
  ~HomeScreenController() override;

  void loadView() override;
  ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

  struct StartOptions {
    // Safe mode for the whole run: no bundle is loaded, no plug-in code runs (the runner's choice
    // after the home screen kept ending).
    bool pluginsOff = false;
    // The home screen before this one hung and was ended: safe mode says that the wallpaper it was
    // loading or drawing stopped answering.
    bool afterHang = false;
  };

  // Takes the crash marks left by the run before, lists the stock and installed wallpapers and
  // shows the chosen one (or the stock background).
  void start(StartOptions options);
  void start() { start(StartOptions{}); }
  // Shows a wallpaper (nullopt: the first stock wallpaper; kStockWallpaperIdentifier with a preset:
  // that stock wallpaper) and stores the choice. A wallpaper is named by its identifier or by its
  // bundle's name; one that safe mode has turned off is turned on again and loaded. A choice that
  // is not installed shows the stock background, is kept, and the console lists what is installed.
  void choose(const std::optional<WallpaperChoice>& choice);
  // Switches the wallpaper's animation off and lets it go; the screen shows the stock background.
  void stop();
  // The home screen ends in order (a termination signal, the end of its script): stop(), and the
  // wallpapers off until the next respring are on again for the next start.
  void endInOrder();
  // The wallpaper strip on demand (a swipe up from the bottom edge, or the script's "strip show");
  // it goes again by itself (WallpaperStrip.h).
  void showStrip();
  void hideStrip();

  const std::vector<InstalledWallpaper>& installed() const { return installed_; }
  // The installed wallpapers that safe mode has turned off.
  const std::vector<OffWallpaper>& offWallpapers() const { return off_; }
  const StockWallpapers& stockWallpapers() const { return stockWallpapers_; }
  // The stock background under any wallpaper (shown while no plug-in's wallpaper covers it).
  const std::shared_ptr<StockBackgroundView>& stockBackground() const { return stock_; }
  // The wallpaper object shown, and its bundle; nullptr for the stock background.
  const std::shared_ptr<springboard::SBFProceduralWallpaper>& wallpaper() const { return wallpaper_; }
  const InstalledWallpaper* shownWallpaper() const { return shown_; }
  const std::shared_ptr<WallpaperStrip>& strip() const { return strip_; }
  HomePreferences& preferences() { return preferences_; }

 private:
  // Shows the choice without storing it.
  void present(const std::optional<WallpaperChoice>& choice);
  // A choice by a bundle's name ("Tovarine") as the identifier of its wallpaper ("DynamicClock"),
  // which the preferences keep and the tiles choose by; any other choice as it is.
  std::optional<WallpaperChoice> byIdentifier(std::optional<WallpaperChoice> choice) const;
  // The installed wallpaper of that identifier, else of that bundle name; nullptr when none.
  const InstalledWallpaper* find(const std::string& name) const;
  // The same among the wallpapers that are off.
  const OffWallpaper* findOff(const std::string& name) const;
  // Lists the wallpapers anew: each bundle loaded under its safe-mode mark, its tiles added to a
  // new strip before the mark goes.
  void list();
  // One console line of what can be chosen: each wallpaper's identifier (and bundle where it
  // differs) with its presets, and the stock wallpapers.
  std::string installedList() const;
  // Puts stock wallpaper `preset` (from 1) into the stock background; nullopt when the device has
  // no stock wallpapers (the plain background), else the choice that stands for it.
  std::optional<WallpaperChoice> showStock(int preset);
  // Makes and shows the wallpaper; false (stock background) when its class gives no view.
  bool show(const InstalledWallpaper& installed, int preset);
  void drawFrameThenTrust(int framesLeft);

  HomePreferences preferences_;
  bool pluginsOff_ = false;
  std::vector<InstalledWallpaper> installed_;
  std::vector<OffWallpaper> off_;
  StockWallpapers stockWallpapers_;
  std::shared_ptr<StockBackgroundView> stock_;  // owned (also our view's subview)
  std::shared_ptr<WallpaperStrip> strip_;       // owned (also our view's subview)
  std::shared_ptr<springboard::SBFProceduralWallpaper> wallpaper_;  // owned: the plug-in's object
  std::shared_ptr<ui::View> wallpaperView_;     // the object's view, our view's subview while shown
  const InstalledWallpaper* shown_ = nullptr;   // an element of installed_, or nullptr
  platform::dispatch::OwnedTimer frameTimer_;  // stopped with the wallpaper; stops when the controller goes
};

}  // namespace home
