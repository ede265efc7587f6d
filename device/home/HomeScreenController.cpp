/*
 * Runs the home screen. start takes the last run's crash marks, lists the stock and installed
 * wallpapers into a new strip, resolves the stored choice and presents it. choose and present
 * route a choice to either the stock background or a plug-in wallpaper. show writes the bundle's
 * safe-mode mark before any plug-in code runs, and drawFrameThenTrust turns that mark into the
 * drawing record after a few rendered frames. stop runs before every presentation, on an ordered
 * end and on destruction: it switches the plug-in off, shows the stock view again and clears the
 * mark. shown_ points into installed_, so list(), which rebuilds installed_, is only reached after
 * stop().
 */
#include "device/home/HomeScreenController.h"

#include "device/home/BottomEdgeSwipeRecognizer.h"
#include "device/home/HostProcess.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/host/ScriptDriver.h"

namespace home {

HomeScreenController::HomeScreenController() = default;

// stop() clears the loading mark, so a controller that goes away counts as an ordered end of its
// wallpaper, not as a fault.
HomeScreenController::~HomeScreenController() { stop(); }

void HomeScreenController::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setBackgroundColor(ui::Color::black());
  stock_ = std::make_shared<StockBackgroundView>(root->bounds());
  stock_->setAnimating(true);
  root->addSubview(stock_);
  // The strip comes up from the bottom edge; every other touch is the wallpaper's.
  auto weak = platform::weakSelf(*this);
  // The recognizer holds only a weak reference, so a swipe after the controller is gone does
  // nothing.
  root->addGestureRecognizer(std::make_shared<BottomEdgeSwipeRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->showStrip();
  }));
  setView(std::move(root));
}

void HomeScreenController::showStrip() {
  if (strip_) strip_->show();
}

void HomeScreenController::hideStrip() {
  if (strip_) strip_->hide();
}

void HomeScreenController::start(StartOptions options) {
  stop();  // a wallpaper shown so far belongs to the list about to be replaced
  // The marks are taken before list() loads any bundle, so a fault from the last run is counted
  // and the bundle turned off before its code could run again. Each turned-off line goes to both
  // the console and the runner.
  for (const SafeModeRecord& record : preferences_.takeCrashMarks(options.afterHang)) {
    const std::string line = record.turnedOff();
    platform::log(line);
    sayToRunner(line);
  }
  pluginsOff_ = options.pluginsOff;
  if (pluginsOff_) {
    platform::log("Safe mode: the wallpaper plug-ins are off until the next respring; no bundle is loaded");
  }
  stockWallpapers_ = loadStockWallpapers();
  list();
  // Headless, a script shows the strip ("strip show") and sends it away ("strip hide").
  auto weak = platform::weakSelf(*this);
  // The command checks the weak reference on each call and fails with "no home screen" once the
  // controller is gone; `why = ..., false` sets the reason and returns false.
  ui::host::ScriptDriver::addCommand("strip", [weak](const std::vector<std::string>& arguments, std::string& why) {
    const auto self = weak.lock();
    if (!self) return why = "no home screen", false;
    if (arguments.size() == 1 && arguments[0] == "show") {
      self->showStrip();
    } else if (arguments.size() == 1 && arguments[0] == "hide") {
      self->hideStrip();
    } else {
      return why = "strip takes \"show\" or \"hide\"", false;
    }
    return true;
  });
  // A choice stored by bundle name is rewritten to its wallpaper's identifier and saved. For
  // example, {"Tovarine", 2} becomes {"DynamicClock", 2} when Tovarine.bundle's wallpaper is
  // "DynamicClock".
  const auto stored = preferences_.choice();
  if (!stored) platform::log("No wallpaper chosen; showing the stock background");
  const auto choice = byIdentifier(stored);
  if (choice != stored) preferences_.setChoice(choice);
  present(choice);
}

void HomeScreenController::list() {
  const std::shared_ptr<ui::View>& root = view();
  auto weak = platform::weakSelf(*this);
  // The old strip leaves the view before a new one is made. The new strip starts with the stock
  // wallpapers, and each bundle's tiles are added as it loads.
  if (strip_) strip_->removeFromSuperview();
  strip_ = std::make_shared<WallpaperStrip>(root->bounds(), stockWallpapers_.wallpapers,
                                            [weak](const std::optional<WallpaperChoice>& choice) {
                                              if (auto self = weak.lock()) self->choose(choice);
                                            });
  root->addSubview(strip_);
  installed_.clear();
  off_.clear();
  // With plug-ins off, installed_ and off_ stay empty, so find and findOff never match and present
  // falls back to the stock background.
  if (pluginsOff_) return;
  installed_ = loadInstalledWallpapers(
      preferences_, [this](const InstalledWallpaper& wallpaper) { strip_->addTiles(wallpaper); }, &off_);
  for (const OffWallpaper& off : off_) strip_->addOffTile(off);
}

void HomeScreenController::choose(const std::optional<WallpaperChoice>& choice) {
  std::shared_ptr<WallpaperStrip> choosing;  // the strip whose tile may have chosen, to the end of the choice
  // stop() comes first because list() rebuilds installed_, which shown_ points into. turnOnAgain
  // comes before list() so the bundle is loaded as on rather than listed as off again.
  if (const OffWallpaper* off = choice ? findOff(choice->identifier) : nullptr) {
    const std::string bundle = off->bundle.name;
    platform::log("Safe mode: " + off->record.who() + " is chosen again; it is on");
    stop();
    preferences_.turnOnAgain(bundle);
    choosing = strip_;
    list();
  }
  // This runs after list(), so a wallpaper just turned on is now found among installed_ and
  // resolved to its identifier.
  const auto chosen = byIdentifier(choice);
  preferences_.setChoice(chosen);
  present(chosen);
}

void HomeScreenController::endInOrder() {
  stop();
  preferences_.endedInOrder();
}

// Installed wallpapers are searched before off ones. A choice that matches neither keeps its text
// unchanged, so an uninstalled choice stays stored.
std::optional<WallpaperChoice> HomeScreenController::byIdentifier(std::optional<WallpaperChoice> choice) const {
  if (const InstalledWallpaper* named = choice ? find(choice->identifier) : nullptr) {
    choice->identifier = named->identifier;
  } else if (const OffWallpaper* off = choice ? findOff(choice->identifier) : nullptr) {
    choice->identifier = off->identifier();
  }
  return choice;
}

void HomeScreenController::present(const std::optional<WallpaperChoice>& choice) {
  stop();
  if (!choice || choice->identifier == kStockWallpaperIdentifier) {
    // A nullopt choice shows preset 1. The strip gets nullopt when the device has no stock
    // wallpapers.
    const auto shown = showStock(choice ? choice->preset : 1);
    if (shown) {
      // showStock has already clamped the preset to 1..size, so the index preset - 1 is in range.
      platform::log("Showing stock wallpaper " + std::to_string(shown->preset) + " (" +
                    stockWallpapers_.wallpapers[static_cast<std::size_t>(shown->preset) - 1].backgroundPath + ")");
    }
    if (strip_) strip_->setChosen(shown);
    return;
  }
  showStock(1);  // under the wallpaper, and in its place should it fail
  if (strip_) strip_->setChosen(choice);
  const InstalledWallpaper* installed = find(choice->identifier);
  // There are three cases: all plug-ins are off, this bundle is off, or the wallpaper is not
  // installed at all. In each case the stock preset 1 shown above stays.
  if (installed == nullptr) {
    if (pluginsOff_) {
      platform::log("Safe mode: the wallpaper plug-ins are off; showing the stock background in place of \"" +
                    choice->identifier + "\"");
    } else if (const OffWallpaper* off = findOff(choice->identifier)) {
      platform::log("Safe mode: the chosen wallpaper \"" + choice->identifier + "\" is off " + off->record.until() +
                    " (" + off->bundle.name + ".bundle " + off->record.reason + "); showing the stock background");
      platform::log(installedList());
    } else {
      platform::log("The chosen wallpaper \"" + choice->identifier + "\" is not installed or could not be loaded; showing the stock background");
      platform::log(installedList());
    }
    return;
  }
  int preset = choice->preset;
  // Out-of-range presets fall back to 1. For example, preset 5 of a wallpaper with 3 presets shows
  // preset 1, and so does preset 0; the stored choice keeps the requested preset.
  if (preset < 1 || static_cast<std::size_t>(preset) > installed->presets.size()) {
    platform::log("Wallpaper \"" + choice->identifier + "\" has no preset " + std::to_string(preset) + "; showing preset 1");
    preset = 1;
  }
  // The result is not needed: on failure show() has already logged, and stock preset 1 from above
  // is still on screen.
  show(*installed, preset);
}

std::optional<WallpaperChoice> HomeScreenController::showStock(int preset) {
  const auto& wallpapers = stockWallpapers_.wallpapers;
  if (wallpapers.empty()) {
    stock_->setWallpaper(nullptr, nullptr);
    return std::nullopt;
  }
  // Like present, an out-of-range preset shows preset 1. For example, preset 7 with 4 stock
  // wallpapers shows preset 1.
  if (preset < 1 || static_cast<std::size_t>(preset) > wallpapers.size()) {
    platform::log(std::string("Wallpaper \"") + kStockWallpaperIdentifier + "\" has no preset " + std::to_string(preset) +
                  "; showing preset 1");
    preset = 1;
  }
  const StockWallpaper& wallpaper = wallpapers[static_cast<std::size_t>(preset) - 1];
  std::string why;
  auto background = platform::Image::fromFile(wallpaper.backgroundPath, &why);
  if (!background) {
    platform::log("Cannot read the stock background " + wallpaper.backgroundPath + " (" + why +
                  "); showing the plain one");
  }
  // When the image could not be read, background is null and the view draws its plain background
  // with the particle.
  stock_->setWallpaper(std::move(background), stockWallpapers_.particle);
  // The returned choice carries the clamped preset, so the strip marks the preset actually shown.
  return WallpaperChoice{kStockWallpaperIdentifier, preset};
}

// Two passes make an identifier match win over a bundle-name match, even when the bundle comes
// earlier in installed_.
const InstalledWallpaper* HomeScreenController::find(const std::string& name) const {
  for (const InstalledWallpaper& installed : installed_) {
    if (installed.identifier == name) return &installed;
  }
  for (const InstalledWallpaper& installed : installed_) {
    if (installed.bundle.name == name) return &installed;
  }
  return nullptr;
}

// A single pass: the first off wallpaper matching either its identifier or its bundle name wins.
const OffWallpaper* HomeScreenController::findOff(const std::string& name) const {
  for (const OffWallpaper& off : off_) {
    if (off.identifier() == name || off.bundle.name == name) return &off;
  }
  return nullptr;
}

// For example: Installed wallpapers: "DynamicClock" (Tovarine.bundle) presets 1-4, "TintTest" off
// until the next respring, "…" presets 1-3.
std::string HomeScreenController::installedList() const {
  std::string list;
  for (const InstalledWallpaper& installed : installed_) {
    list += list.empty() ? "" : ", ";
    list += "\"" + installed.identifier + "\"";
    if (installed.bundle.name != installed.identifier) list += " (" + installed.bundle.name + ".bundle)";
    list += " presets 1-" + std::to_string(installed.presets.size());
  }
  for (const OffWallpaper& off : off_) {
    list += list.empty() ? "" : ", ";
    list += "\"" + off.identifier() + "\"";
    if (off.bundle.name != off.identifier()) list += " (" + off.bundle.name + ".bundle)";
    list += " off " + off.record.until();
  }
  const std::size_t stock = stockWallpapers_.wallpapers.size();
  if (stock > 0) {
    list += list.empty() ? "" : ", ";
    list += std::string("\"") + kStockWallpaperIdentifier + "\" presets 1-" + std::to_string(stock);
  }
  return list.empty() ? "No wallpaper is installed" : "Installed wallpapers: " + list;
}

bool HomeScreenController::show(const InstalledWallpaper& installed, int preset) {
  const std::string who = installed.bundle.name + ".bundle";
  const ui::Rect screen = ui::Screen::main().bounds();
  std::shared_ptr<springboard::SBFProceduralWallpaper> wallpaper;
  std::shared_ptr<ui::View> wallpaperView;
  // No mark on the disk means no plug-in code runs: a crash inside it could not then be counted
  // against the bundle.
  if (std::string why; !preferences_.markLoading(installed.bundle, &why, installed.identifier)) {
    platform::log("Safe mode: not running " + who + ": " + why + "; showing the stock background");
    return false;
  }
  const bool made = runPluginCode(who, [&] {
    wallpaper = installed.principalClass->initWithFrame(screen);
    if (!wallpaper) return;
    wallpaper->setDelegate(this);
    // present has already kept the preset within 1..presets.size().
    wallpaper->setWallpaperOptions(installed.presets[static_cast<std::size_t>(preset) - 1]);
    wallpaperView = wallpaper->view();
  });
  if (!made || !wallpaperView) {
    if (made) platform::log(who + " made no wallpaper view; showing the stock background");
    wallpaper.reset();
    // The code returned, so this is not a crash; the mark goes so the next start does not count a
    // fault.
    preferences_.clearLoading();
    return false;
  }
  view()->insertSubviewAbove(wallpaperView, stock_.get());
  stock_->setHidden(true);  // covered by the wallpaper: not drawn with every frame
  stock_->setAnimating(false);
  // shown_ is set only once the wallpaper is on screen; it points into installed_ until stop().
  wallpaper_ = std::move(wallpaper);
  wallpaperView_ = std::move(wallpaperView);
  shown_ = &installed;
  runPluginCode(who, [&] { wallpaper_->setAnimating(true); });
  platform::log("Showing wallpaper \"" + installed.identifier + "\" preset " + std::to_string(preset) + " from " +
                installed.bundle.path);
  // The mark stays while the first frames are drawn, so a crash or hang while drawing still counts
  // as a fault.
  drawFrameThenTrust(kFramesBeforeTrust);
  return true;
}

void HomeScreenController::drawFrameThenTrust(int framesLeft) {
  auto weak = platform::weakSelf(*this);
  // Each firing renders one frame and re-arms the timer with one frame fewer. With 3 frames 0.25 s
  // apart, trustLoading runs after about 0.75 s. If the wallpaper has gone, the chain ends without
  // trusting.
  frameTimer_.start(kFrameSeconds, [weak, framesLeft] {
    auto self = weak.lock();
    if (!self || !self->wallpaper_) return;
    // A frame of the home screen of its own (the screen's frames stay the window's or the script's).
    ui::renderView(*self->view(), ui::Screen::main().scale());
    if (framesLeft > 1) {
      self->drawFrameThenTrust(framesLeft - 1);
    } else {
      self->preferences_.trustLoading();
    }
  });
}

void HomeScreenController::stop() {
  // The timer stops even with no wallpaper, so a pending frame never trusts a wallpaper that has
  // been replaced.
  frameTimer_.stop();
  if (!wallpaper_) return;
  const std::string who = shown_ != nullptr ? shown_->bundle.name + ".bundle" : "the wallpaper";
  // Animation is switched off while the view is still in place. The object is then released inside
  // runPluginCode, since its destructor is plug-in code.
  runPluginCode(who, [&] { wallpaper_->setAnimating(false); });
  if (wallpaperView_) wallpaperView_->removeFromSuperview();
  stock_->setHidden(false);
  stock_->setAnimating(true);
  wallpaperView_.reset();
  runPluginCode(who, [&] { wallpaper_.reset(); });
  shown_ = nullptr;
  // Ending the wallpaper in order is no crash: a mark still set (frames not yet drawn) goes.
  preferences_.clearLoading();
}

}  // namespace home
