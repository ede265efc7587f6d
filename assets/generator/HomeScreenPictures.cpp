// The mock home screen of the demo screen: five pages of app icons for each screen size and the
// dock, all on a clear ground so that the running wallpaper shows through.
//
//   "iphone5-<n>.png"             page n of the 4-inch screen: four columns, five rows, 320 by 459
//                                 points stored at 640 by 918 pixels
//   "iphone4-<n>.png"             the same page on the 3.5-inch screen: four rows, 640 by 740 pixels
//   "ios_7_bottom_transparent.png"  the dock: a frosted band with four icons, 320 by 98 points at
//                                 640 by 196 pixels
//
// The pictures are loaded by path (not by an image name), so each is one file at twice the point
// size. Icons are 60 points square at a pitch of 76 by 88 points, labelled underneath.

#include <cmath>
#include <string>
#include <vector>

#include "assets/generator/Families.h"
#include "assets/generator/Icons.h"
#include "assets/generator/SceneSupport.h"

namespace assets {

namespace {

// Draws the pages and dock of the mock home screen. pages() lists each page's slots in reading
// order. drawSlots lays them out on a four-column grid and draws each one with appIcon or
// folderIcon, then adds its label. glyph draws each picture on a 60-unit grid scaled to its box,
// so one drawing serves both the full 60-point icon and the 12-point minis inside folders.
// addHomeScreenPictures registers every page for each screen, plus the dock, all laid out at the
// 320-point design width.
constexpr double kDesignWidth = 320;
constexpr double kIconSide = 60, kIconRadius = 13.5;
// Columns start at 16, 92, 168 and 244. The last icon ends at 304, which leaves 16 points on
// either side of the 320-point width.
constexpr double kColumnPitch = 76, kRowPitch = 88;
// Rows start at 27, 115, 203, 291 and 379. The fifth icon row ends at 439 and its label at 457,
// inside 459 points. On the 4-row screen the last label ends at 369, inside 370.
constexpr double kFirstColumn = 16, kFirstRow = 27;
constexpr int kColumns = 4;
// pages() must hold at least this many pages, because addHomeScreenPictures indexes it from 0 to
// kPageCount - 1.
constexpr int kPageCount = 5;

// rows caps how many slots a page shows: rows × 4. The picture is 2 × pointsTall pixels tall, so
// 459 becomes 918 and 370 becomes 740.
struct Screen {
  const char* prefix;
  int rows;
  double pointsTall;
};

const Screen kScreens[] = {{"iphone5", 5, 459}, {"iphone4", 4, 370}};

// Each kind has its own case in glyph. Folder draws nothing there, because folderIcon draws the
// folder's contents.
enum class Glyph {
  Bubble,
  Calendar,
  Flower,
  Camera,
  Weather,
  Clock,
  Map,
  Clapper,
  Notes,
  Checklist,
  Chart,
  Bubbles,
  Shelf,
  Note,
  Store,
  Tickets,
  Compass,
  Gear,
  Phone,
  Mail,
  Globe,
  Wand,
  Picture,
  Star,
  Keypad,
  Microphone,
  Book,
  Heart,
  Plane,
  Folder
};

// For a folder slot only label is read; the colours and glyph stay empty.
struct App {
  const char* label;
  Color top, bottom;  // the icon's ground, top to bottom
  Glyph glyph;
  Color ink;  // the glyph's colour
};

const Color kWhite(1, 1, 1);
const Color kInk(0.15, 0.15, 0.18);

// A point on the 60-point icon grid of the box.
Point at(Rect box, double x, double y) {
  // Maps grid units into the box. In a 12-point mini cell, grid x = 30 lands at minX + 6.
  return {box.minX() + x * box.width() / kIconSide, box.minY() + y * box.height() / kIconSide};
}
// The rectangle between two corners.
Rect corners(Point topLeft, Point bottomRight) {
  return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}
// Scales a grid length the same way: 12 units are 12 points in a 60-point box and 2.4 points in a
// 12-point one.
double units(Rect box, double length) { return length * box.width() / kIconSide; }

void glyph(GraphicsContext& context, Rect box, Glyph kind, Color ink) {
  const auto u = [&box](double length) { return units(box, length); };
  const auto p = [&box](double x, double y) { return at(box, x, y); };
  // Inset 12 units on each side, so the icons helpers get the middle 36 of the 60 units.
  const Rect inner = box.insetBy(u(12), u(12));
  switch (kind) {
    case Glyph::Bubble:
      fillContour(context, ellipseContour(corners(p(10, 13), p(50, 43))), ink);
      fillContour(context, {p(15, 36), p(12, 49), p(24, 40)}, ink);
      break;
    case Glyph::Calendar:
      // Font sizes also go through u, so the date shrinks along with the icon inside a folder.
      drawCenteredText(context, "Monday", corners(p(0, 5), p(60, 17)), platform::Font::systemFont(u(9)),
                       Color(0.9, 0.2, 0.2));
      drawCenteredText(context, "16", corners(p(0, 17), p(60, 55)), platform::Font::systemFont(u(32)), ink);
      break;
    case Glyph::Flower:
      // Eight petals set 10 units from the centre, with hues 1/8 apart. Their 0.7 alpha lets
      // overlapping petals blend. This case does not use ink.
      for (int i = 0; i < 8; ++i) {
        const double a = 2 * kPi * i / 8;
        const Point c{p(30, 30).x + std::cos(a) * u(10), p(30, 30).y + std::sin(a) * u(10)};
        fillCircle(context, c, u(9), hsv(i / 8.0, 0.75, 1, 0.7));
      }
      break;
    case Glyph::Camera:
      fillContour(context, roundedRectContour(corners(p(9, 19), p(51, 46)), u(5)), ink);
      fillContour(context, roundedRectContour(corners(p(22, 14), p(38, 21)), u(2)), ink);
      fillCircle(context, p(30, 32), u(9), Color(0.2, 0.22, 0.26));
      fillCircle(context, p(30, 32), u(5), Color(0.35, 0.55, 0.8));
      break;
    case Glyph::Weather:
      fillCircle(context, p(23, 24), u(11), Color(1, 0.85, 0.2));
      // Three cloud puffs. The rectangle under them fills the gap between the puffs and gives the
      // cloud a flat bottom.
      for (const auto& [x, y, r] : {std::tuple{28.0, 40.0, 9.0}, {38.0, 35.0, 11.0}, {47.0, 41.0, 8.0}})
        fillCircle(context, p(x, y), u(r), ink);
      context.fillRect(corners(p(28, 40), p(47, 49)), ink);
      break;
    case Glyph::Clock:
      fillCircle(context, p(30, 30), u(24), ink);
      // Twelve ticks between radii 19 and 22 units, drawn in dark ink on the white face.
      for (int i = 0; i < 12; ++i) {
        const double a = 2 * kPi * i / 12;
        strokeThickLine(context, {p(30, 30).x + std::cos(a) * u(19), p(30, 30).y + std::sin(a) * u(19)},
                        {p(30, 30).x + std::cos(a) * u(22), p(30, 30).y + std::sin(a) * u(22)}, u(1.2), kInk);
      }
      strokeThickLine(context, p(30, 30), p(30, 15), u(2), kInk);
      strokeThickLine(context, p(30, 30), p(40, 34), u(2.4), kInk);
      strokeThickLine(context, p(30, 30), p(20, 44), u(0.8), Color(0.9, 0.3, 0.1));
      break;
    case Glyph::Map:
      strokeThickLine(context, p(4, 39), p(56, 23), u(6), kWhite);
      strokeThickLine(context, p(23, 3), p(33, 57), u(5), Color(1, 0.85, 0.4));
      strokePolyline(context, {p(14, 50), p(26, 36), p(40, 30), p(46, 14)}, u(3), Color(0.15, 0.5, 1));
      fillCircle(context, p(46, 14), u(4), Color(0.9, 0.2, 0.2));
      break;
    case Glyph::Clapper:
      context.fillRect(corners(p(12, 26), p(48, 46)), ink);
      for (int i = 0; i < 4; ++i)
        fillContour(context, {p(12 + i * 9, 16), p(18 + i * 9, 16), p(14 + i * 9, 23), p(8 + i * 9, 23)}, ink);
      break;
    // The shading covers the icon's whole outline and hides the ground appIcon drew. ink serves as
    // the paper colour.
    case Glyph::Notes: {
      // Ruled paper under a leather band, shaded row by row inside the icon's outline.
      const Color band(0.55, 0.42, 0.25), rule(0.7, 0.65, 0.45), paper = ink;
      fillContours(context, {roundedRectContour(box, units(box, kIconRadius))}, [box, band, rule, paper](Point q) {
        // Turns the pixel row back into a grid y. Rows above 12 get the band. Past 19, a rule
        // falls wherever fmod(y - 20, 7) is under 0.8, for example from 27 to 27.8 and from 34 to
        // 34.8.
        const double y = (q.y - box.minY()) * kIconSide / box.height();
        if (y < 12) return band;
        return y > 19 && std::fmod(y - 20, 7) < 0.8 ? rule : paper;
      });
      break;
    }
    case Glyph::Checklist:
      for (int i = 0; i < 3; ++i) {
        const double y = 17 + i * 13;
        // Three rows 13 units apart. The bullets have hues 0.08, 0.38 and 0.68, and each row has a
        // grey line beside its bullet.
        strokeCircle(context, p(16, y), u(4), hsv(0.08 + i * 0.3, 0.8, 0.95), u(1.6));
        context.fillRect(corners(p(25, y - 0.6), p(50, y + 0.6)), Color(0.75, 0.75, 0.78));
      }
      break;
    case Glyph::Chart:
      strokePolyline(context, {p(8, 42), p(18, 34), p(26, 38), p(36, 22), p(44, 28), p(52, 16)}, u(2.2), ink);
      // The grid lines at y = 16, 26, 36 and 46 are drawn after the line, translucent over it.
      for (double y = 16; y < 50; y += 10) context.fillRect(corners(p(6, y), p(54, y + 0.5)), Color(1, 1, 1, 0.25));
      break;
    case Glyph::Bubbles:
      fillCircle(context, p(22, 24), u(12), Color(0.95, 0.35, 0.6, 0.85));
      fillCircle(context, p(40, 22), u(9), Color(0.3, 0.7, 1, 0.85));
      fillCircle(context, p(34, 40), u(11), Color(1, 0.8, 0.2, 0.85));
      fillCircle(context, p(18, 42), u(6), Color(0.4, 0.85, 0.4, 0.85));
      break;
    case Glyph::Shelf:
      // Five spines 7.5 units apart. Every other spine starts 4 units lower, so the tops
      // alternate.
      for (int i = 0; i < 5; ++i)
        context.fillRect(corners(p(12 + i * 7.5, 18 + (i % 2) * 4), p(18 + i * 7.5, 44)), hsv(0.1 * i, 0.6, 0.95));
      context.fillRect(corners(p(8, 44), p(52, 48)), ink);
      break;
    case Glyph::Note:
      fillContour(context, ellipseContour(corners(p(14, 36), p(28, 47))), ink);
      fillContour(context, ellipseContour(corners(p(32, 32), p(46, 43))), ink);
      context.fillRect(corners(p(25, 14), p(28, 42)), ink);
      context.fillRect(corners(p(43, 10), p(46, 38)), ink);
      fillContour(context, {p(25, 14), p(46, 10), p(46, 17), p(25, 21)}, ink);
      break;
    case Glyph::Store:
      strokeCircle(context, p(30, 30), u(20), ink, u(2.5));
      strokeThickLine(context, p(22, 42), p(32, 18), u(3.4), ink);
      strokeThickLine(context, p(38, 42), p(28, 18), u(3.4), ink);
      strokeThickLine(context, p(19, 35), p(41, 35), u(3.4), ink);
      break;
    case Glyph::Tickets:
      for (int i = 0; i < 3; ++i) {
        // Three cards 11 units apart, each 12 tall, so each one overlaps the one above it by one
        // unit.
        fillContour(context, roundedRectContour(corners(p(10, 12 + i * 11), p(50, 24 + i * 11)), u(2)),
                    hsv(0.55 - i * 0.2, 0.7, 0.95));
      }
      break;
    case Glyph::Compass:
      strokeCircle(context, p(30, 30), u(21), ink, u(1.5));
      fillContour(context, {p(30, 12), p(34, 30), p(26, 30)}, Color(0.95, 0.25, 0.2));
      fillContour(context, {p(30, 48), p(34, 30), p(26, 30)}, ink);
      break;
    case Glyph::Gear:
      // Growing inner back by 4 units gives the gear a box inset only 8 units from the icon's
      // edge.
      icons::gear(context, inner.insetBy(-u(4), -u(4)), ink);
      break;
    case Glyph::Phone:  // a handset bowed towards the lower left
      // In y-down coordinates the angles π/2 to π sweep from straight down to left, the lower-left
      // quarter. At the middle radius of 22, its ends are (42, 40) and (20, 18), where the two
      // earpiece discs sit.
      fillContour(context, arcBandContour(p(42, 18), u(19), u(25), kPi / 2, kPi), ink);
      fillCircle(context, p(20, 18), u(6), ink);
      fillCircle(context, p(42, 40), u(6), ink);
      break;
    case Glyph::Mail:
      icons::envelope(context, inner.insetBy(-u(4), -u(4)), ink);
      break;
    case Glyph::Globe: {  // meridians and parallels
      strokeCircle(context, p(30, 30), u(20), ink, u(2));
      auto meridian = ellipseContour(corners(p(21, 10), p(39, 50)));
      // Appending the first point closes the ellipse, so the stroked polyline leaves no gap.
      meridian.push_back(meridian.front());
      strokePolyline(context, meridian, u(1.4), ink);
      context.fillRect(corners(p(29.3, 10), p(30.7, 50)), ink);
      for (const double y : {20.0, 30.0, 40.0}) {
        // The half-width from √(400 - (y - 30)²) makes each parallel end on the 20-unit circle: y
        // = 30 gives 20, and y = 20 or 40 gives about 17.3.
        const double half = std::sqrt(400 - (y - 30) * (y - 30));
        context.fillRect(corners(p(30 - half, y - 0.7), p(30 + half, y + 0.7)), ink);
      }
      break;
    }
    case Glyph::Wand:
      icons::wand(context, inner, ink);
      break;
    case Glyph::Picture:
      icons::pictureFrame(context, inner, ink);
      break;
    case Glyph::Star:
      icons::star(context, inner, ink);
      break;
    case Glyph::Keypad:
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c)
          fillCircle(context, p(18 + c * 12, 14 + r * 11), u(4.2), c == 2 && r == 3 ? Color(1, 0.6, 0.1) : ink);
      }
      break;
    case Glyph::Microphone:
      fillContour(context, roundedRectContour(corners(p(24, 10), p(36, 36)), u(6)), ink);
      strokePolyline(context, {p(18, 28), p(20, 38), p(30, 42), p(40, 38), p(42, 28)}, u(2), ink);
      context.fillRect(corners(p(29, 42), p(31, 50)), ink);
      break;
    case Glyph::Book:
      fillContour(context, {p(10, 16), p(29, 20), p(29, 46), p(10, 42)}, ink);
      fillContour(context, {p(31, 20), p(50, 16), p(50, 42), p(31, 46)}, ink);
      break;
    case Glyph::Heart:
      fillCircle(context, p(23, 25), u(9), ink);
      fillCircle(context, p(37, 25), u(9), ink);
      // The quadrilateral joins the two circles and runs down to the point at (30, 46).
      fillContour(context, {p(14.5, 28), p(30, 46), p(45.5, 28), p(30, 24)}, ink);
      break;
    case Glyph::Plane:
      // The outline is symmetric about x = 30: nose, wings, body and tail.
      fillContour(context,
                  {p(30, 8), p(34, 20), p(34, 27), p(52, 36), p(52, 40), p(34, 35), p(33, 46), p(39, 51), p(39, 53),
                   p(30, 50), p(21, 53), p(21, 51), p(27, 46), p(26, 35), p(8, 40), p(8, 36), p(26, 27), p(26, 20)},
                  ink);
      break;
    case Glyph::Folder:
      break;  // drawn by folderIcon
  }
}

void label(GraphicsContext& context, Rect icon, const std::string& text) {
  // The label box reaches 8 points past the icon on each side and starts 4 points below it. The
  // shadow copy is drawn 0.6 lower first, then the white text on top.
  const Rect box(icon.minX() - 8, icon.maxY() + 4, icon.width() + 16, 14);
  const auto font = platform::Font::systemFont(11);
  drawCenteredText(context, text, box.offsetBy(0, 0.6), font, Color(0, 0, 0, 0.35));  // legible over light skies
  drawCenteredText(context, text, box, font, kWhite);
}

void appIcon(GraphicsContext& context, Rect box, const App& app) {
  // A soft shadow, the ground, a sheen on its upper half, then the glyph.
  fillContour(context, roundedRectContour(box.offsetBy(0, 1), kIconRadius), Color(0, 0, 0, 0.18));
  fillContours(context, {roundedRectContour(box, kIconRadius)},
               verticalShading(box.minY(), box.maxY(), {{0, app.top}, {1, app.bottom}}));
  glyph(context, box, app.glyph, app.ink);
}

// A folder: a frosted square holding nine small icons.
void folderIcon(GraphicsContext& context, Rect box, const std::vector<App>& apps) {
  fillContour(context, roundedRectContour(box, units(box, kIconRadius)), Color(1, 1, 1, 0.32));
  // start = (60 - 3·12 - 2·4) / 2 = 8, so the minis sit at 8, 24 and 40 points in from the box's
  // top-left corner. Only the first nine apps are drawn.
  const double cell = 12, gap = 4, start = (kIconSide - 3 * cell - 2 * gap) / 2;
  for (std::size_t i = 0; i < apps.size() && i < 9; ++i) {
    const Rect mini(box.minX() + start + static_cast<double>(i % 3) * (cell + gap),
                    box.minY() + start + static_cast<double>(i / 3) * (cell + gap), cell, cell);
    fillContours(context, {roundedRectContour(mini, 2.8)},
                 verticalShading(mini.minY(), mini.maxY(), {{0, apps[i].top}, {1, apps[i].bottom}}));
    glyph(context, mini, apps[i].glyph, apps[i].ink);
  }
}

// One slot of a page: an app, or a folder of apps under a name.
struct Slot {
  // An empty folder marks a plain app slot. A folder slot uses app only for its name.
  App app;
  std::vector<App> folder;
};

// Turns 0–255 channels into the 0–1 range that Color takes.
Color rgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0); }

const App kMessages{"Messages", rgb(102, 253, 127), rgb(9, 184, 62), Glyph::Bubble, kWhite};
const App kCalendar{"Calendar", kWhite, rgb(240, 240, 240), Glyph::Calendar, kInk};
const App kPhotos{"Photos", kWhite, rgb(245, 245, 245), Glyph::Flower, kWhite};
const App kCamera{"Camera", rgb(219, 221, 222), rgb(137, 140, 144), Glyph::Camera, rgb(40, 42, 46)};
const App kWeather{"Weather", rgb(31, 164, 241), rgb(108, 206, 250), Glyph::Weather, kWhite};
const App kClock{"Clock", rgb(30, 30, 30), rgb(0, 0, 0), Glyph::Clock, kWhite};
const App kMaps{"Maps", rgb(170, 226, 140), rgb(240, 232, 200), Glyph::Map, kWhite};
const App kVideos{"Videos", rgb(70, 70, 80), rgb(25, 25, 30), Glyph::Clapper, rgb(230, 230, 235)};
// The ink is also the paper colour in the Notes shading.
const App kNotes{"Notes", rgb(255, 244, 180), rgb(255, 230, 120), Glyph::Notes, rgb(255, 238, 150)};
const App kReminders{"Reminders", kWhite, rgb(240, 240, 240), Glyph::Checklist, kInk};
const App kStocks{"Stocks", rgb(40, 40, 44), rgb(10, 10, 12), Glyph::Chart, kWhite};
const App kGames{"Games", rgb(250, 250, 250), rgb(225, 225, 230), Glyph::Bubbles, kWhite};
const App kNews{"News", rgb(170, 110, 60), rgb(110, 65, 30), Glyph::Shelf, rgb(60, 35, 15)};
const App kTunes{"Tunes", rgb(241, 84, 255), rgb(136, 52, 214), Glyph::Note, kWhite};
const App kStore{"Store", rgb(29, 207, 255), rgb(25, 110, 240), Glyph::Store, kWhite};
const App kWallet{"Wallet", rgb(45, 60, 80), rgb(20, 28, 40), Glyph::Tickets, kWhite};
const App kCompass{"Compass", rgb(50, 50, 55), rgb(15, 15, 18), Glyph::Compass, kWhite};
const App kSettings{"Settings", rgb(200, 202, 206), rgb(130, 134, 140), Glyph::Gear, rgb(70, 72, 78)};
const App kPhone{"Phone", rgb(102, 253, 127), rgb(9, 184, 62), Glyph::Phone, kWhite};
const App kMail{"Mail", rgb(29, 98, 240), rgb(26, 214, 253), Glyph::Mail, kWhite};
const App kBrowser{"Browser", kWhite, rgb(230, 236, 242), Glyph::Globe, rgb(25, 120, 240)};
const App kMusic{"Music", rgb(255, 94, 58), rgb(255, 42, 104), Glyph::Note, kWhite};
const App kWallpapers{"Wallpapers", rgb(60, 40, 110), rgb(230, 100, 60), Glyph::Wand, kWhite};
const App kGallery{"Gallery", rgb(255, 180, 60), rgb(240, 110, 40), Glyph::Picture, kWhite};
const App kFavourites{"Favourites", rgb(255, 210, 80), rgb(250, 150, 20), Glyph::Star, kWhite};
const App kCalculator{"Calculator", rgb(60, 60, 64), rgb(25, 25, 28), Glyph::Keypad, rgb(200, 200, 204)};
const App kMemos{"Voice Memos", rgb(60, 60, 64), rgb(20, 20, 22), Glyph::Microphone, rgb(240, 80, 70)};
const App kBooks{"Books", rgb(255, 170, 40), rgb(240, 120, 10), Glyph::Book, kWhite};
const App kHealth{"Health", kWhite, rgb(240, 240, 240), Glyph::Heart, rgb(255, 60, 90)};
const App kTravel{"Travel", rgb(80, 200, 255), rgb(30, 130, 220), Glyph::Plane, kWhite};
const App kRadio{"Radio", rgb(255, 80, 80), rgb(190, 20, 40), Glyph::Microphone, kWhite};
const App kChat{"Chat", rgb(60, 200, 255), rgb(20, 140, 230), Glyph::Bubble, kWhite};

Slot app(const App& a) { return {a, {}}; }
// Builds an App with only the name filled in, and moves the list of apps into the slot.
Slot folder(const char* name, std::vector<App> apps) { return {{name, {}, {}, Glyph::Folder, {}}, std::move(apps)}; }

// The five pages, slot by slot in reading order; a screen shows as many rows as it has.
std::vector<std::vector<Slot>> pages() {
  // The pages hold 18, 12, 8, 5 and 2 slots. The 4-row screen shows at most 16, so Compass and
  // Settings at the end of page 1 appear only on the 5-row screen.
  return {
      {app(kMessages), app(kCalendar), app(kPhotos), app(kCamera), app(kWeather), app(kClock), app(kMaps), app(kVideos),
       app(kNotes), app(kReminders), app(kStocks), app(kGames), app(kNews), app(kTunes), app(kStore), app(kWallet),
       app(kCompass), app(kSettings)},
      {app(kWallpapers), app(kGallery), app(kFavourites), app(kBooks), app(kHealth), app(kTravel), app(kRadio),
       app(kChat), app(kCalculator), app(kMemos), folder("Utilities", {kCalculator, kCompass, kMemos, kClock, kNotes}),
       folder("Social", {kChat, kMessages, kMail, kPhotos})},
      {folder("Games", {kGames, kFavourites, kStore, kTunes, kBooks, kWallpapers}),
       folder("Travel", {kTravel, kMaps, kWeather}), folder("Media", {kVideos, kMusic, kRadio, kTunes, kGallery}),
       app(kHealth), app(kNews), app(kBooks), app(kGallery), app(kTravel)},
      {app(kRadio), app(kChat), app(kWeather), app(kFavourites), app(kStocks)},
      {app(kWallpapers), folder("Extras", {kSettings, kCompass, kCalculator, kReminders})},
  };
}

void drawSlots(GraphicsContext& context, const std::vector<Slot>& slots, int rows, double top) {
  // Slot i goes in column i % 4 and row i / 4. For example, i = 5 lands at (92, top + 88). Slots
  // past rows × 4 are skipped.
  for (std::size_t i = 0; i < slots.size() && i < static_cast<std::size_t>(rows * kColumns); ++i) {
    const Rect box(kFirstColumn + static_cast<double>(i % kColumns) * kColumnPitch,
                   top + static_cast<double>(i / kColumns) * kRowPitch, kIconSide, kIconSide);
    const Slot& slot = slots[i];
    if (slot.folder.empty()) {
      appIcon(context, box, slot.app);
    } else {
      folderIcon(context, box, slot.folder);
    }
    label(context, box, slot.app.label);
  }
}

void dock(GraphicsContext& context, Size size) {
  // A frosted band over the whole dock, with a brighter half-point line along its top edge.
  verticalGradient(context, Rect(0, 0, size.width, size.height),
                   {{0, Color(1, 1, 1, 0.42)}, {1, Color(1, 1, 1, 0.30)}});
  context.fillRect(Rect(0, 0, size.width, 0.5), Color(1, 1, 1, 0.6));
  // One row at y = 9. The icons end at 69 and the labels at 87, inside the 98-point dock.
  drawSlots(context, {app(kPhone), app(kMail), app(kBrowser), app(kMusic)}, 1, 9);
}

}  // namespace

void addHomeScreenPictures(Registry& registry) {
  // Built once and shared by both screens. Each page's lambda copies its slots and screen, so
  // drawing does not depend on the local all.
  const auto all = pages();
  for (const Screen& screen : kScreens) {
    for (int n = 1; n <= kPageCount; ++n) {
      const auto& slots = all[static_cast<std::size_t>(n - 1)];
      // 640 pixels wide. The height is twice the screen's point height: 918 or 740.
      registry.plainFile(std::string(screen.prefix) + "-" + std::to_string(n) + ".png", 640,
                         static_cast<int>(screen.pointsTall * 2),
                         designedAtWidth(kDesignWidth, [slots, screen](GraphicsContext& context, Size) {
                           drawSlots(context, slots, screen.rows, kFirstRow);
                         }));
    }
  }
  registry.plainFile("ios_7_bottom_transparent.png", 640, 196, designedAtWidth(kDesignWidth, dock));
}

}  // namespace assets
