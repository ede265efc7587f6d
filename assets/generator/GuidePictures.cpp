// The pictures of the question-and-answer guide ("newbies_list_12_en.xml"): small screenshots of
// the application and the home screen, drawn on phones 280 points wide together (the width of a
// picture row) and stored at scale 2 as plain PNG files loaded by their full names. Where they show
// a Creative wallpaper (the list, a detail screen, the wallpaper picker, the home screen, the
// strip of the five), they show the catalogue's own pictures, the frames of its presets that the
// build draws from the plug-ins, placed as the application's image views place them.
//
//   guide_tabs.png      the Creative and Classic lists
//   guide_install.png   a Creative wallpaper's screen with its install button, and the respring alert
//   guide_home.png      choosing the wallpaper among the dynamic ones, and the home screen with it
//   guide_gestures.png  the five Creative wallpapers and what a shake (or a touch) does to each
//   guide_classic.png   a Classic set's apply screen, and the stock wallpaper in its colours
//   guide_update.png    the update notice

#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assets/generator/ClassicSets.h"
#include "assets/generator/Families.h"
#include "assets/generator/Icons.h"
#include "assets/generator/Palette.h"
#include "assets/generator/SceneSupport.h"
#include "platform/ui/ImageView.h"
#include "shared/tables/CreativeWallpapers.h"

namespace assets {

namespace {

using platform::Font;

constexpr double kPictureWidth = 280;
constexpr double kScale = 2;
// A phone: the screen (320 by 568 design points, scaled down) inside a dark body.
constexpr double kPhoneWidth = 128;
constexpr double kBezelSide = 6, kBezelEnd = 14;
constexpr double kScreenWidth = 320, kScreenHeight = 568;
constexpr double kBarHeight = 65, kTabBarHeight = 49;
constexpr Color kSystemBlue{0.0, 0.48, 1.0};

using ScreenDraw = std::function<void(GraphicsContext&)>;

double phoneHeight() { return kBezelEnd * 2 + (kPhoneWidth - 2 * kBezelSide) * kScreenHeight / kScreenWidth; }

// A phone at a point, its screen drawn in 320 by 568 design points.
void phone(GraphicsContext& context, Point origin, const ScreenDraw& screen) {
  const Rect body(origin.x, origin.y, kPhoneWidth, phoneHeight());
  context.fillRoundedRect(body.offsetBy(0, 1.5), 17, Color(0, 0, 0, 0.18));
  context.fillRoundedRect(body, 17, Color(0.13, 0.14, 0.16));
  context.strokeRoundedRect(body.insetBy(0.5, 0.5), 16.5, Color::withWhite(0.32), 1);
  context.fillRoundedRect(Rect(body.midX() - 10, body.minY() + 6, 20, 2.5), 1.25, Color::withWhite(0.28));
  strokeCircle(context, {body.midX(), body.maxY() - kBezelEnd / 2}, 4, Color::withWhite(0.3), 1);
  const double factor = (kPhoneWidth - 2 * kBezelSide) / kScreenWidth;
  context.save();
  context.translate(body.minX() + kBezelSide, body.minY() + kBezelEnd);
  context.scale(factor, factor);
  context.clipToRect(Rect(0, 0, kScreenWidth, kScreenHeight));
  screen(context);
  context.restore();
}

// Two phones side by side, or one in the middle.
Draw phones(std::vector<ScreenDraw> screens) {
  return designedAtWidth(kPictureWidth, [screens = std::move(screens)](GraphicsContext& context, Size size) {
    verticalGradient(context, Rect({0, 0}, size), {{0, Color::withWhite(0.97)}, {1, Color::withWhite(0.92)}});
    const double top = (size.height - phoneHeight()) / 2;
    if (screens.size() == 1) {
      phone(context, {(size.width - kPhoneWidth) / 2, top}, screens[0]);
      return;
    }
    const double gap = size.width - 2 * kPhoneWidth;
    phone(context, {gap / 3, top}, screens[0]);
    phone(context, {size.width - gap / 3 - kPhoneWidth, top}, screens[1]);
  });
}

void statusBar(GraphicsContext& context, Color ink) {
  const auto font = Font::boldSystemFont(12);
  drawCenteredText(context, "9:41 AM", Rect(0, 2, kScreenWidth, 16), font, ink);
  context.drawText("Carrier", Rect(6, 3, 80, 16), Font::systemFont(12), ink);
  context.strokeRect(Rect(286, 6, 22, 10), ink, 1);
  context.fillRect(Rect(288, 8, 15, 6), ink);
  context.fillRect(Rect(308.5, 9, 2, 4), ink);
}

// The screens' own bar: title, and optionally the back and done buttons.
void navigationBar(GraphicsContext& context, std::string_view title, bool back, bool done) {
  verticalGradient(context, Rect(0, 0, kScreenWidth, kBarHeight),
                   {{0, Color::withWhite(0.99)}, {0.6, Color::withWhite(0.965)}, {1, Color::withWhite(0.93)}});
  context.fillRect(Rect(0, kBarHeight - 2, kScreenWidth, 2), palette::kAccent.withAlpha(0.85));
  statusBar(context, palette::kInk);
  drawCenteredText(context, title, Rect(80, 30, 160, 22), Font::boldSystemFont(18), palette::kInk);
  if (back) icons::backChevron(context, Rect(13, 30, 24, 24), palette::kAccent);
  if (done) icons::checkMark(context, Rect(283, 30, 24, 24), palette::kAccent);
}

void tabBar(GraphicsContext& context, int selected) {
  const double top = kScreenHeight - kTabBarHeight;
  verticalGradient(context, Rect(0, top, kScreenWidth, kTabBarHeight),
                   {{0, Color(0.17, 0.18, 0.21)}, {1, Color(0.09, 0.10, 0.12)}});
  using Glyph = void (*)(GraphicsContext&, Rect, Color);
  const Glyph glyphs[] = {icons::wand, icons::pictureFrame, icons::gear};
  const char* titles[] = {"Creative", "Classic", "Settings"};
  const double item = kScreenWidth / 3;
  for (int i = 0; i < 3; ++i) {
    const bool on = i == selected;
    if (on) context.fillRect(Rect(i * item, top, item, 3), palette::kAccentBright);
    const Color color = on ? palette::kAccentBright : palette::kMutedIcon;
    glyphs[i](context, Rect(i * item + item / 2 - 13, top + 5, 26, 26), color);
    drawCenteredText(context, titles[i], Rect(i * item, top + 32, item, 14), Font::systemFont(10), color);
  }
}

// A finger's tap: a glowing ring around a point, leaving what is tapped visible.
void tapMark(GraphicsContext& context, Point at) {
  softDisc(context, at, 36, Color(1.0, 0.62, 0.15, 0.30), 0.1);
  strokeCircle(context, at, 24, Color(1.0, 0.55, 0.1), 4);
}

void dim(GraphicsContext& context) { context.fillRect(Rect(0, 0, kScreenWidth, kScreenHeight), Color(0, 0, 0, 0.4)); }

// An alert of the phone: title, message and buttons side by side.
void alert(GraphicsContext& context, std::string_view title, std::string_view message,
           const std::vector<std::string>& buttons, int tapped) {
  const double width = 270, height = 150;
  const Rect box((kScreenWidth - width) / 2, (kScreenHeight - height) / 2, width, height);
  context.fillRoundedRect(box, 9, Color::withWhite(0.97, 0.98));
  drawCenteredText(context, title, Rect(box.minX() + 10, box.minY() + 16, width - 20, 24), Font::boldSystemFont(18),
                   Color::black());
  context.drawText(message, Rect(box.minX() + 18, box.minY() + 44, width - 36, 54), Font::systemFont(14),
                   Color::black(), platform::TextAlignment::Center);
  const double row = box.maxY() - 46;
  context.fillRect(Rect(box.minX(), row, width, 1), Color::withWhite(0.78));
  const double each = width / static_cast<double>(buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (i > 0) context.fillRect(Rect(box.minX() + each * static_cast<double>(i), row, 1, 46), Color::withWhite(0.78));
    const Rect cell(box.minX() + each * static_cast<double>(i), row, each, 46);
    drawCenteredText(context, buttons[i], cell, i + 1 == buttons.size() ? Font::boldSystemFont(18) : Font::systemFont(18),
                     kSystemBlue);
    if (static_cast<int>(i) == tapped) tapMark(context, {cell.midX(), cell.midY()});
  }
}

// The Creative wallpapers in the order of the Creative list's rows.
struct Wallpaper {
  const char* shortTitle;
  const char* shake;  // what a shake does
  bool touch;         // a touch does something too
};

constexpr Wallpaper kWallpapers[] = {
    {"Clock", "chime", false},         {"Golden", "burst", false},       {"Neon", "burst", false},
    {"Fire Sign", "new colour", true}, {"Camera", "flip camera", false},
};
// The wallpaper whose detail screen and home screen the guide shows: Golden Fireworks.
constexpr std::size_t kShownRow = 1;

// A catalogue picture in a rectangle of the screen, placed as the application's image views place
// their pictures (scaled evenly to fill it, centred, the overflow cut off).
void pictureIn(GraphicsContext& context, Rect rect, const std::shared_ptr<const platform::Image>& picture) {
  if (!picture) return;
  platform::GraphicsStateScope saved(context);
  context.clipToRect(rect);
  context.drawImage(*picture,
                    ui::ImageView::imageRectForContentMode(ui::ContentMode::ScaleAspectFill, picture->size(), rect));
}

// What the picker, the home screen and the strip show of a wallpaper: its first look.
void wallpaperIn(GraphicsContext& context, Rect rect, const CataloguePictures& catalogue, std::size_t row) {
  pictureIn(context, rect, catalogue.thumbnail(row, 1));
}

void classicSceneIn(GraphicsContext& context, Rect rect, const classic::ClassicSet& set, int position) {
  const double factor = rect.width() / 320;
  context.save();
  context.translate(rect.minX(), rect.minY());
  context.clipToRect(Rect(0, 0, rect.width(), rect.height()));
  context.scale(factor, factor);
  classic::bokehScene(context, {320, rect.height() / factor}, set, position);
  context.restore();
}

void creativeList(GraphicsContext& context, const CataloguePictures& catalogue) {
  context.fillRect(Rect(0, 0, kScreenWidth, kScreenHeight), Color::white());
  for (std::size_t row = 0; row < 3; ++row) {
    pictureIn(context, Rect(10, kBarHeight + 10 + static_cast<double>(row) * 170, 300, 160),
              catalogue.listPicture(row));
  }
  navigationBar(context, "Creative", false, false);
  tabBar(context, 0);
}

void classicList(GraphicsContext& context) {
  context.fillRect(Rect(0, 0, kScreenWidth, kScreenHeight), Color::white());
  const int series[] = {13, 14, 3};
  for (int row = 0; row < 3; ++row) {
    const auto& set = classic::setOfSeries(series[row]);
    const Rect picture(10, kBarHeight + 10 + row * 170, 300, 160);
    classicSceneIn(context, picture, set, 1);
    context.drawText(set.title, Rect(picture.minX() + 16, picture.minY() + 12, 260, 26), Font::boldSystemFont(20),
                     Color::white());
    for (int position = 1; position <= classic::kPicturesPerSet; ++position) {
      const Point c{picture.maxX() - 22 - (classic::kPicturesPerSet - position) * 21.0, picture.maxY() - 22};
      fillCircle(context, c, 7.5, classic::swatchColor(set, position));
      strokeCircle(context, c, 7.5, Color::white(), 1.5);
    }
  }
  navigationBar(context, "Classic", false, false);
  tabBar(context, 1);
}

// Three thumbnails a row under the bar, as the wallpaper screens show them.
void thumbnails(GraphicsContext& context, const std::function<void(Rect, int)>& thumbnail, int count) {
  context.fillRect(Rect(0, 0, kScreenWidth, kScreenHeight), Color::white());
  for (int i = 0; i < count; ++i) {
    const Rect rect(12 + (i % 3) * 100, kBarHeight + 12 + (i / 3) * 168, 96, 160);
    thumbnail(rect, i);
    context.strokeRect(rect, Color(0, 0, 0, 0.12), 1);
  }
}

// The detail screen of the shown wallpaper: its thumbnails under the bar.
void detailScreen(GraphicsContext& context, const CataloguePictures& catalogue) {
  const auto count = static_cast<int>(CreativeWallpapers::kRows[kShownRow].thumbnailCount);
  thumbnails(
      context,
      [&context, &catalogue](Rect rect, int i) {
        pictureIn(context, rect, catalogue.thumbnail(kShownRow, static_cast<std::size_t>(i) + 1));
      },
      count);
  navigationBar(context, "Fireworks", true, true);
}

void installTap(GraphicsContext& context, const CataloguePictures& catalogue) {
  detailScreen(context, catalogue);
  tapMark(context, {295, 42});
}

void respringAlert(GraphicsContext& context, const CataloguePictures& catalogue) {
  detailScreen(context, catalogue);
  dim(context);
  alert(context, "Successfully Applyed", "New Dynamic Wallpaper shoud take effect by respring.", {"Later", "Respring"}, 1);
}

// The system's wallpaper settings: the dynamic wallpapers, stock ones first, and a tap on the one
// the home screen then shows.
void dynamicPicker(GraphicsContext& context, const CataloguePictures& catalogue) {
  constexpr int kStockTiles = 4;
  context.fillRect(Rect(0, 0, kScreenWidth, kScreenHeight), Color::withWhite(0.94));
  context.fillRect(Rect(0, 0, kScreenWidth, 64), Color::withWhite(0.98));
  statusBar(context, Color::black());
  drawCenteredText(context, "Dynamic", Rect(80, 30, 160, 24), Font::boldSystemFont(18), Color::black());
  context.drawText("< Choose", Rect(8, 32, 90, 22), Font::systemFont(17), kSystemBlue);
  context.fillRect(Rect(0, 64, kScreenWidth, 0.5), Color::withWhite(0.7));
  const auto& stock = classic::setOfSeries(1);
  const auto tile = [](int i) { return Rect(14 + (i % 3) * 100, 80 + (i / 3) * 160, 92, 150); };
  for (int i = 0; i < 9; ++i) {
    if (i < kStockTiles) classicSceneIn(context, tile(i), stock, i + 1);
    else wallpaperIn(context, tile(i), catalogue, static_cast<std::size_t>(i - kStockTiles));
  }
  const Rect tapped = tile(kStockTiles + static_cast<int>(kShownRow));
  tapMark(context, {tapped.midX(), tapped.midY()});
}

void homeScreen(GraphicsContext& context, const std::function<void(Rect)>& wallpaper) {
  wallpaper(Rect(0, 0, kScreenWidth, kScreenHeight));
  statusBar(context, Color::white());
  const Color tints[] = {Color(0.98, 0.42, 0.30), Color(0.30, 0.78, 0.42), Color(0.25, 0.55, 0.95),
                         Color(0.98, 0.78, 0.22), Color(0.62, 0.42, 0.92), Color(0.95, 0.95, 0.97)};
  for (int i = 0; i < 12; ++i) {
    const Rect icon(22 + (i % 4) * 76, 48 + (i / 4) * 92, 60, 60);
    context.fillRoundedRect(icon, 13, tints[i % 6].withAlpha(0.92));
  }
  context.fillRect(Rect(0, kScreenHeight - 96, kScreenWidth, 96), Color(1, 1, 1, 0.22));
  for (int i = 0; i < 4; ++i) {
    context.fillRoundedRect(Rect(22 + i * 76, kScreenHeight - 78, 60, 60), 13, tints[(i + 2) % 6].withAlpha(0.92));
  }
}

// A phone that shakes: arcs on both sides.
void shakeMark(GraphicsContext& context, Point at, Color color) {
  context.fillRoundedRect(Rect(at.x - 4, at.y - 7, 8, 14), 2, color);
  for (int side : {-1, 1}) {
    for (int arc = 0; arc < 2; ++arc) {
      const double x = at.x + side * (7 + arc * 3.5);
      strokeThickLine(context, {x, at.y - 4 - arc * 2}, {x + side * 1.5, at.y}, 1.3, color);
      strokeThickLine(context, {x + side * 1.5, at.y}, {x, at.y + 4 + arc * 2}, 1.3, color);
    }
  }
}

void gestures(GraphicsContext& context, Size size, const CataloguePictures& catalogue) {
  verticalGradient(context, Rect({0, 0}, size), {{0, Color::withWhite(0.97)}, {1, Color::withWhite(0.92)}});
  const double gap = 5, tile = (size.width - gap * 6) / 5, tall = tile * 1.6;
  for (std::size_t i = 0; i < std::size(kWallpapers); ++i) {
    const Wallpaper& w = kWallpapers[i];
    const Rect rect(gap + static_cast<double>(i) * (tile + gap), 8, tile, tall);
    context.fillRoundedRect(rect.offsetBy(0, 1), 6, Color(0, 0, 0, 0.15));
    wallpaperIn(context, rect.insetBy(0.5, 0.5), catalogue, i);
    if (w.touch) {
      softDisc(context, {rect.midX(), rect.maxY() - 22}, 12, Color(1, 1, 1, 0.7), 0.3);
      fillCircle(context, {rect.midX(), rect.maxY() - 22}, 4, Color::white());
    }
    drawCenteredText(context, w.shortTitle, Rect(rect.minX() - 3, rect.maxY() + 4, tile + 6, 12),
                     Font::boldSystemFont(8), palette::kInk);
    shakeMark(context, {rect.midX(), rect.maxY() + 27}, palette::kAccent);
    drawCenteredText(context, w.shake, Rect(rect.minX() - 3, rect.maxY() + 38, tile + 6, 11), Font::systemFont(7.5),
                     palette::kInk);
  }
}

void classicApply(GraphicsContext& context) {
  const auto& set = classic::setOfSeries(3);
  thumbnails(context, [&context, &set](Rect rect, int i) { classicSceneIn(context, rect, set, i + 1); }, 7);
  navigationBar(context, "Classic", true, true);
  tapMark(context, {295, 42});
}

void updateNotice(GraphicsContext& context, const CataloguePictures& catalogue) {
  creativeList(context, catalogue);
  dim(context);
  alert(context, "New Version", "Tapestra 1.2 brings two new fireworks themes.", {"Cancel", "Update"}, -1);
}

}  // namespace

void addGuidePictures(Registry& registry, const CataloguePictures& catalogue) {
  const int height = static_cast<int>(std::ceil(phoneHeight() + 10));
  auto add = [&registry, height](const std::string& name, Draw draw, int points = 0) {
    const int h = points > 0 ? points : height;
    registry.plainFile(name, static_cast<int>(kPictureWidth * kScale), static_cast<int>(h * kScale), std::move(draw));
  };
  // A screen that shows the catalogue's pictures (kept by the caller for the whole run).
  const auto showing = [&catalogue](void (*screen)(GraphicsContext&, const CataloguePictures&)) -> ScreenDraw {
    return [&catalogue, screen](GraphicsContext& context) { screen(context, catalogue); };
  };
  add("guide_tabs.png", phones({showing(creativeList), classicList}));
  add("guide_install.png", phones({showing(installTap), showing(respringAlert)}));
  add("guide_home.png", phones({showing(dynamicPicker), [&catalogue](GraphicsContext& context) {
                                  homeScreen(context,
                                             [&](Rect rect) { wallpaperIn(context, rect, catalogue, kShownRow); });
                                }}));
  add("guide_gestures.png",
      designedAtWidth(kPictureWidth,
                      [&catalogue](GraphicsContext& context, Size size) { gestures(context, size, catalogue); }),
      150);
  add("guide_classic.png",
      phones({classicApply, [](GraphicsContext& context) {
                homeScreen(context, [&context](Rect rect) { classicSceneIn(context, rect, classic::setOfSeries(3), 1); });
              }}));
  add("guide_update.png", phones({showing(updateNotice)}));
}

}  // namespace assets
