// The guide shows the catalogue that installs: where one of its mock screens shows a Creative
// wallpaper (a row of the Creative list, a detail screen's thumbnail, a tile of the wallpaper
// picker, the home screen, the strip of the five), it shows the catalogue's own picture of it, the
// built "si<row>.jpg" or "ss<row + 1><n>.jpg", placed as the application's image views place
// pictures: scaled evenly until it fills its frame, centred, the overflow cut off. Each place
// matches its picture within a small margin, and another catalogue picture clearly not.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "PictureCells.h"
#include "ResourceTable.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace {

using assets_test::cellsOf;
using assets_test::difference;
using platform::Image;
using platform::Rect;

constexpr double kMatch = 3.0;  // mean difference of a matching place, in levels of 255

// The guide's mock phones, in pixels of a guide picture (280 by 244 points at scale 2): a screen
// shows the 320 by 568 design points of the phone's screen 232 pixels wide, its top 38.1 pixels
// down; the left phone's screen begins 28 pixels in, the right one's 300.
constexpr double kScreenTop = 38.1, kLeftScreen = 28, kRightScreen = 300;
constexpr double kPixelsPerPoint = 232.0 / 320;

Rect onScreen(double screenLeft, Rect design) {
  return {screenLeft + design.minX() * kPixelsPerPoint, kScreenTop + design.minY() * kPixelsPerPoint,
          design.width() * kPixelsPerPoint, design.height() * kPixelsPerPoint};
}

// A frame without its edges (a frame's edge may fall within a pixel, or carry a border).
Rect inside(Rect frame) { return frame.insetBy(2, 2); }

struct Case {
  const char* name;
  const char* guide;    // a guide picture
  const char* picture;  // the catalogue's picture it shows there
  const char* other;    // another catalogue picture
  Rect frame;           // where the picture fills, in the guide picture's pixels
  Rect compared;        // the part of the frame nothing covers
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

// The catalogue picture filling the frame of a picture of the guide's size.
std::shared_ptr<Image> placed(const Image& picture, const Image& guide, Rect frame) {
  const double scale = std::max(frame.width() / picture.size().width, frame.height() / picture.size().height);
  const double width = picture.size().width * scale, height = picture.size().height * scale;
  platform::ImageContext bitmap(guide.size(), guide.scale(), true);
  platform::GraphicsContext& context = bitmap.context();
  context.clipToRect(frame);
  context.drawImage(picture, {frame.midX() - width / 2, frame.midY() - height / 2, width, height});
  return bitmap.image();
}

class GuidePicture : public testing::TestWithParam<Case> {};

TEST_P(GuidePicture, ShowsTheCataloguePicture) {
  const Case& c = GetParam();
  const auto guide = Image::fromFile(assets_test::generatedPath(c.guide));
  const auto picture = Image::fromFile(assets_test::generatedPath(c.picture));
  const auto other = Image::fromFile(assets_test::generatedPath(c.other));
  ASSERT_TRUE(guide && picture && other);
  const auto shown = cellsOf(*guide, c.compared);
  const double own = difference(shown, cellsOf(*placed(*picture, *guide, c.frame), c.compared));
  const double another = difference(shown, cellsOf(*placed(*other, *guide, c.frame), c.compared));
  EXPECT_LT(own, kMatch) << c.guide << " does not show " << c.picture << " there";
  EXPECT_GT(another, 2 * kMatch) << c.guide << " looks as much like " << c.other << " there";
}

const Rect kFirstRow = onScreen(kLeftScreen, {10, 75, 300, 160});
const Rect kSecondRow = onScreen(kLeftScreen, {10, 245, 300, 160});
const Rect kFirstThumbnail = onScreen(kLeftScreen, {12, 77, 96, 160});
const Rect kFifthThumbnail = onScreen(kLeftScreen, {112, 245, 96, 160});
const Rect kClockTile = onScreen(kLeftScreen, {114, 240, 92, 150});
const Rect kHomeScreen = onScreen(kRightScreen, {0, 0, 320, 568});
const Rect kUnderTheIcons = onScreen(kRightScreen, {0, 296, 320, 172});  // between the icons and the dock
const Rect kCameraInTheStrip{451, 17, 98, 158};                          // the last of five tiles, 50 by 80 points

INSTANTIATE_TEST_SUITE_P(
    EveryMockScreen, GuidePicture,
    testing::Values(Case{"ListFirstRow", "guide_tabs.png", "si0.jpg", "si1.jpg", kFirstRow, inside(kFirstRow)},
                    Case{"ListSecondRow", "guide_tabs.png", "si1.jpg", "si2.jpg", kSecondRow, inside(kSecondRow)},
                    Case{"DetailFirstThumbnail", "guide_install.png", "ss21.jpg", "ss22.jpg", kFirstThumbnail,
                         inside(kFirstThumbnail)},
                    Case{"DetailFifthThumbnail", "guide_install.png", "ss25.jpg", "ss24.jpg", kFifthThumbnail,
                         inside(kFifthThumbnail)},
                    Case{"PickerTile", "guide_home.png", "ss11.jpg", "ss12.jpg", kClockTile, inside(kClockTile)},
                    Case{"HomeScreen", "guide_home.png", "ss21.jpg", "ss22.jpg", kHomeScreen, kUnderTheIcons},
                    Case{"StripTile", "guide_gestures.png", "ss51.jpg", "ss52.jpg", kCameraInTheStrip,
                         inside(kCameraInTheStrip)}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
