#pragma once
// The strip along the bottom of the home screen from which a person chooses the wallpaper: a tile
// per stock wallpaper (its thumbnail; one tile for the plain stock background on a device without
// them), then a tile per preset of every installed wallpaper (its thumbnail) and one per wallpaper
// that safe mode has turned off (its name, marked off), side by side in a horizontal scroll view.
// A tap on a tile chooses it (an off wallpaper's chooses it again); the chosen tile is framed in
// white.
//
// The strip shows on demand: show() slides it up from the bottom edge (the home screen calls it
// for a swipe up from that edge, or the script command "strip show"); it slides away again after
// a choice, after kShownSeconds without a touch, or on hide(). Hidden (as it starts) it is not
// drawn and takes no touches: the wallpaper below gets them all.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "device/home/HomePreferences.h"
#include "device/home/InstalledWallpapers.h"
#include "device/home/StockWallpapers.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace home {

class WallpaperStrip : public ui::View, private ui::ScrollViewDelegate {
 public:
  // The choice of a tile; nullopt is the plain stock background, a stock wallpaper is
  // kStockWallpaperIdentifier with its place from 1.
  using ChooseAction = std::function<void(const std::optional<WallpaperChoice>& choice)>;

  static constexpr double kHeight = 104;
  static constexpr double kTileWidth = 45;
  static constexpr double kTileHeight = 80;
  // Shown this long without a touch on it (or a scroll of it), the strip goes.
  static constexpr double kShownSeconds = 5;
  // The time it takes to slide in or out.
  static constexpr double kSlideSeconds = 0.25;

  // A strip of kHeight along the bottom of `screen`, hidden, with the stock wallpapers' tiles.
  WallpaperStrip(ui::Rect screen, const std::vector<StockWallpaper>& stock, ChooseAction choose);
  ~WallpaperStrip() override;

  // Slides the strip in (shown already: keeps it kShownSeconds longer).
  void show();
  // Slides it out; it is hidden once out of sight.
  void hide();
  bool isShown() const { return shown_; }

  // Adds the tiles of a wallpaper's presets after those there are (time in proportion to them).
  void addTiles(const InstalledWallpaper& wallpaper);
  // Adds the tile of a wallpaper that is off: it chooses its first preset.
  void addOffTile(const OffWallpaper& wallpaper);

  // Frames the tile of the choice (none when the strip has no such tile).
  void setChosen(const std::optional<WallpaperChoice>& choice);
  // The tile framed, nullptr when none is.
  ui::Button* chosenTile() const { return chosen_; }
  // The tile of a choice (of an off wallpaper: its one tile; nullptr when the strip has none), in
  // the strip's scroll view.
  ui::Button* tileFor(const std::optional<WallpaperChoice>& choice) const;
  std::size_t tileCount() const { return tiles_.size(); }

  std::string className() const override { return "SBWallpaperStrip"; }

 private:
  struct Tile {
    std::optional<WallpaperChoice> choice;
    std::shared_ptr<ui::Button> button;  // owned (also a subview of the scroll view)
    bool off = false;                    // the tile of a wallpaper that is off
  };
  void addTile(std::optional<WallpaperChoice> choice, std::shared_ptr<platform::Image> picture,
               const std::string& label, bool off = false);
  // The strip's frame in sight, and below the screen's bottom edge.
  ui::Rect shownFrame() const;
  ui::Rect goneFrame() const;
  // Starts the wait for kShownSeconds without a touch anew.
  void touched();
  // A finger on a tile or on the scroll view, or the strip still moving under it.
  bool inUse() const;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  ui::Rect screen_;
  ChooseAction choose_;
  bool shown_ = false;
  std::shared_ptr<ui::ScrollView> scroller_;  // owned (also our subview); we are its delegate
  std::shared_ptr<ui::View> selection_;       // owned (also the scroll view's subview): the white frame
  std::vector<Tile> tiles_;
  ui::Button* chosen_ = nullptr;              // one of tiles_, or nullptr
  platform::dispatch::OwnedTimer hideTimer_;  // kShownSeconds after the last touch while shown
};

}  // namespace home
