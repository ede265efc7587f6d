#pragma once
// The strip along the bottom of the home screen from which a person chooses the wallpaper: a tile
// per stock wallpaper (its thumbnail; one tile for the plain stock background on a device without
// them), then a tile per preset of every installed wallpaper (its thumbnail), side by side in a
// horizontal scroll view. A tap on a tile chooses it; the chosen tile is framed in white.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "device/home/HomePreferences.h"
#include "device/home/InstalledWallpapers.h"
#include "device/home/StockWallpapers.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace home {

class WallpaperStrip : public ui::View {
 public:
  // The choice of a tile; nullopt is the plain stock background, a stock wallpaper is
  // kStockWallpaperIdentifier with its place from 1.
  using ChooseAction = std::function<void(const std::optional<WallpaperChoice>& choice)>;

  static constexpr double kHeight = 104;
  static constexpr double kTileWidth = 45;
  static constexpr double kTileHeight = 80;

  // A strip of kHeight along the bottom of `screen`.
  WallpaperStrip(ui::Rect screen, const std::vector<StockWallpaper>& stock,
                 const std::vector<InstalledWallpaper>& wallpapers, ChooseAction choose);

  void setChosen(const std::optional<WallpaperChoice>& choice);
  // The tile of a choice (nullptr when the strip has none), in the strip's scroll view.
  ui::Button* tileFor(const std::optional<WallpaperChoice>& choice) const;
  std::size_t tileCount() const { return tiles_.size(); }

  std::string className() const override { return "SBWallpaperStrip"; }

 private:
  struct Tile {
    std::optional<WallpaperChoice> choice;
    std::shared_ptr<ui::Button> button;  // owned (also a subview of the scroll view)
  };
  void addTile(std::optional<WallpaperChoice> choice, std::shared_ptr<platform::Image> picture, const std::string& label,
               const ChooseAction& choose);

  std::shared_ptr<ui::ScrollView> scroller_;  // owned (also our subview)
  std::shared_ptr<ui::View> selection_;       // owned (also the scroll view's subview): the white frame
  std::vector<Tile> tiles_;
};

}  // namespace home
