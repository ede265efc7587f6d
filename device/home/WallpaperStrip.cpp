#include "device/home/WallpaperStrip.h"

#include <algorithm>

#include "device/home/StockBackgroundView.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace home {

namespace {

constexpr double kGap = 8;
constexpr double kBorderWidth = 2;
constexpr platform::Color kStripColor = platform::Color::withWhite(0, 0.45);
constexpr platform::Color kTileColor = platform::Color::withWhite(0.22);
constexpr platform::Color kOffTileColor = platform::Color::withWhite(0.1);

// The stock background in small, as its tile shows it.
std::shared_ptr<platform::Image> stockPicture() {
  const StockBackgroundView view({0, 0, WallpaperStrip::kTileWidth, WallpaperStrip::kTileHeight});
  return ui::renderView(view, ui::Screen::main().scale());
}

}  // namespace

WallpaperStrip::WallpaperStrip(ui::Rect screen, const std::vector<StockWallpaper>& stock, ChooseAction choose)
    : ui::View({screen.minX(), screen.maxY(), screen.width(), kHeight}), screen_(screen), choose_(std::move(choose)) {
  setBackgroundColor(kStripColor);
  setHidden(true);
  setUserInteractionEnabled(false);
  scroller_ = std::make_shared<ui::ScrollView>(bounds());
  scroller_->setShowsHorizontalScrollIndicator(false);
  scroller_->setAlwaysBounceHorizontal(true);
  scroller_->setDelegate(this);
  addSubview(scroller_);
  // The frame of the chosen tile: a view of its own over the tiles (a tile's picture would cover
  // a border of the tile's own layer).
  selection_ = std::make_shared<ui::View>();
  selection_->layer().setBorderColor(platform::Color::white());
  selection_->layer().setBorderWidth(kBorderWidth);
  selection_->setUserInteractionEnabled(false);
  selection_->setHidden(true);
  scroller_->addSubview(selection_);

  if (stock.empty()) addTile(std::nullopt, stockPicture(), "Stock");
  for (std::size_t i = 0; i < stock.size(); ++i) {
    const int preset = static_cast<int>(i) + 1;
    addTile(WallpaperChoice{kStockWallpaperIdentifier, preset}, stock[i].thumbnail, "Stock " + std::to_string(preset));
  }
}

void WallpaperStrip::addTiles(const InstalledWallpaper& wallpaper) {
  for (std::size_t i = 0; i < wallpaper.presets.size(); ++i) {
    const int preset = static_cast<int>(i) + 1;
    addTile(WallpaperChoice{wallpaper.identifier, preset},
            i < wallpaper.thumbnails.size() ? wallpaper.thumbnails[i] : nullptr,
            wallpaper.identifier + " " + std::to_string(preset));
  }
}

void WallpaperStrip::addOffTile(const OffWallpaper& wallpaper) {
  addTile(WallpaperChoice{wallpaper.identifier(), 1}, nullptr, wallpaper.identifier() + " (off)", true);
}

void WallpaperStrip::addTile(std::optional<WallpaperChoice> choice, std::shared_ptr<platform::Image> picture,
                             const std::string& label, bool off) {
  const double x = kGap + static_cast<double>(tiles_.size()) * (kTileWidth + kGap);
  auto button = std::make_shared<ui::Button>(ui::Rect{x, (kHeight - kTileHeight) / 2, kTileWidth, kTileHeight});
  button->setBackgroundColor(off ? kOffTileColor : kTileColor);
  if (picture) {
    // Scaled once to the tile's pixels: the strip is drawn with every frame of the wallpaper.
    const double scale = ui::Screen::main().scale();
    const platform::Size pixels{kTileWidth * scale, kTileHeight * scale};
    button->setBackgroundImage(picture->drawnInto(pixels, {0, 0, pixels.width, pixels.height}, 0, scale));
  } else {
    button->setTitle(label);  // a wallpaper without thumbnails goes by its name
    button->titleLabel().setFont(ui::Font::systemFont(9));
    button->titleLabel().setNumberOfLines(3);
  }
  // A choice sends the strip away first: the wallpaper it shows is seen whole. (The tile is ours
  // and goes with us: `this` outlives its actions; the action may replace the strip, so it is
  // the last thing done here.)
  button->addTarget(
      [this, choice](ui::Control&) {
        hide();
        const ChooseAction choose = choose_;
        choose(choice);
      },
      ui::ControlEventTouchUpInside);
  button->addTarget([this](ui::Control&) { touched(); }, ui::ControlEventTouchDown);
  scroller_->addSubview(button);
  tiles_.push_back({std::move(choice), std::move(button), off});
  scroller_->setContentSize({kGap + static_cast<double>(tiles_.size()) * (kTileWidth + kGap), kHeight});
}

void WallpaperStrip::setChosen(const std::optional<WallpaperChoice>& choice) {
  ui::Button* chosen = tileFor(choice);
  chosen_ = chosen;
  selection_->setHidden(chosen == nullptr);
  if (chosen == nullptr) return;
  selection_->setFrame(chosen->frame());
  scroller_->bringSubviewToFront(selection_.get());  // over the tiles added since
  // The chosen tile in the middle of the strip, as far as the strip's ends allow.
  const double middle = chosen->frame().midX() - scroller_->bounds().width() / 2;
  const double x = std::clamp(middle, scroller_->minimumContentOffset().x, scroller_->maximumContentOffset().x);
  scroller_->setContentOffset({x, scroller_->contentOffset().y});
}

WallpaperStrip::~WallpaperStrip() { scroller_->setDelegate(nullptr); }

ui::Rect WallpaperStrip::shownFrame() const {
  return {screen_.minX(), screen_.maxY() - kHeight, screen_.width(), kHeight};
}

ui::Rect WallpaperStrip::goneFrame() const { return {screen_.minX(), screen_.maxY(), screen_.width(), kHeight}; }

void WallpaperStrip::show() {
  touched();
  if (shown_) return;
  shown_ = true;
  setHidden(false);
  setUserInteractionEnabled(true);
  ui::View::animate(kSlideSeconds, [this] { setFrame(shownFrame()); });
}

void WallpaperStrip::hide() {
  hideTimer_.stop();
  if (!shown_) return;
  shown_ = false;
  setUserInteractionEnabled(false);  // from now on the wallpaper gets the touches
  const auto weak = platform::weakSelf(*this);
  ui::View::animate(
      kSlideSeconds, [this] { setFrame(goneFrame()); },
      [weak](bool) {
        const auto self = weak.lock();
        if (self && !self->shown_) self->setHidden(true);  // not drawn with every frame
      });
}

void WallpaperStrip::touched() {
  const auto weak = platform::weakSelf(*this);
  hideTimer_.start(kShownSeconds, [weak] {
    const auto self = weak.lock();
    if (!self) return;
    if (self->inUse()) {
      self->touched();
    } else {
      self->hide();
    }
  });
}

bool WallpaperStrip::inUse() const {
  if (scroller_->isTracking() || scroller_->isDecelerating()) return true;
  return std::any_of(tiles_.begin(), tiles_.end(), [](const Tile& tile) { return tile.button->isHighlighted(); });
}

void WallpaperStrip::scrollViewDidScroll(ui::ScrollView&) {
  if (shown_) touched();
}

ui::Button* WallpaperStrip::tileFor(const std::optional<WallpaperChoice>& choice) const {
  for (const Tile& tile : tiles_) {
    if (tile.choice == choice) return tile.button.get();
  }
  for (const Tile& tile : tiles_) {
    if (tile.off && choice && tile.choice->identifier == choice->identifier) return tile.button.get();
  }
  return nullptr;
}

}  // namespace home
