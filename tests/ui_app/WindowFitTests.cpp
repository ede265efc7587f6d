// The desktop window's size and place on desktops large and small, alone and beside another; the
// screen point under a mouse position at the window's scale; the window options as a program
// reads them.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/WindowOptions.h"
#include "platform/ui/host/WindowFit.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::Size;
using ui::host::WindowFrame;

// Sizes and scales below are multiples of these points: 2x gives 640 by 1136.
constexpr Size kPhone{320, 568};               // the device's points
// The table shows 40 + 2 = 42 pixels taken vertically; for example, 600 - 42 = 558 leaves a scale
// of 558/568.
constexpr WindowFrame kTitleBar{2, 40, 2, 2};  // a window manager's title bar and borders
constexpr WindowFrame kNoFrame{};              // no window manager

// The scale is 2 where the window fits, else 1, else the largest fraction that fits the height,
// never below 0.25. For example, 1024 - 42 = 982 < 1136 gives 1x, 1440 - 42 = 1398 ≥ 1136 gives
// 2x, and 480 - 42 = 438 gives 438/568 with a width of 320 × 438/568 ≈ 246.8, shown as 246. In the
// table the second of two starts 24 past the content width (320 + 24 = 344, 640 + 24 = 664), and
// it is offset by the desktop's own origin (1920 + 664 = 2584, and y 27 under a panel).
TEST(WindowFit, TakesTwoPixelsAPointWhereThatFitsElseOneElseLess) {
  const struct {
    const char* desktop;
    Rect available;
    int column, columns;
    WindowFrame frame;
    double scale;
    Size size;
    Point frameOrigin;
  } cases[] = {
      {"1280x1024 alone", {0, 0, 1280, 1024}, 1, 1, kTitleBar, 1, {320, 568}, {0, 0}},
      {"1280x1024 the second of two", {0, 0, 1280, 1024}, 2, 2, kTitleBar, 1, {320, 568}, {344, 0}},
      {"1920x1080 alone", {0, 0, 1920, 1080}, 1, 1, kTitleBar, 1, {320, 568}, {0, 0}},
      {"1920x1080 the second of two", {0, 0, 1920, 1080}, 2, 2, kTitleBar, 1, {320, 568}, {344, 0}},
      {"1920x1200 without a frame", {0, 0, 1920, 1200}, 1, 1, kNoFrame, 2, {640, 1136}, {0, 0}},
      {"2560x1440 alone", {0, 0, 2560, 1440}, 1, 1, kTitleBar, 2, {640, 1136}, {0, 0}},
      {"2560x1440 the second of two", {0, 0, 2560, 1440}, 2, 2, kTitleBar, 2, {640, 1136}, {664, 0}},
      {"1080x1920 upright alone", {0, 0, 1080, 1920}, 1, 1, kTitleBar, 2, {640, 1136}, {0, 0}},
      {"1080x1920 upright, two too wide at 2x", {0, 0, 1080, 1920}, 2, 2, kTitleBar, 1, {320, 568}, {344, 0}},
      {"1366x768 under a panel", {0, 27, 1366, 741}, 2, 2, kTitleBar, 1, {320, 568}, {344, 27}},
      {"a second screen to the right", {1920, 0, 2560, 1440}, 2, 2, kTitleBar, 2, {640, 1136}, {2584, 0}},
      {"800x600: a little under 1x", {0, 0, 800, 600}, 1, 1, kTitleBar, 558.0 / 568, {314, 558}, {0, 0}},
      {"640x480 the second of two", {0, 0, 640, 480}, 2, 2, kTitleBar, 438.0 / 568, {246, 438}, {270, 0}},
      {"320x240: two too wide, too high", {0, 0, 320, 240}, 2, 2, kTitleBar, 198.0 / 568, {111, 198}, {135, 0}},
      {"100x100: the least scale", {0, 0, 100, 100}, 1, 1, kTitleBar, 0.25, {80, 142}, {0, 0}},
      {"unknown desktop", {}, 1, 1, kTitleBar, 2, {640, 1136}, {0, 0}},
  };
  // Each case asks for its column among the columns and checks the scale, the content size and the
  // frame origin.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    ui::WindowOptions options;
    options.column = c.column;
    options.columns = c.columns;
    const ui::host::WindowPlacement placement = ui::host::placeWindow(c.available, kPhone, options, c.frame);
    EXPECT_DOUBLE_EQ(placement.scale, c.scale);
    EXPECT_EQ(placement.size, c.size);
    EXPECT_EQ(placement.frameOrigin, c.frameOrigin);
    // Whole on the desktop, frame and all (but where even the least scale is too large).
    if (!c.available.isEmpty() && c.scale > ui::kMinWindowScale) {
      EXPECT_LE(placement.frameOrigin.x + c.frame.left + placement.size.width + c.frame.right, c.available.maxX());
      EXPECT_LE(placement.frameOrigin.y + c.frame.top + placement.size.height + c.frame.bottom, c.available.maxY());
    }
  }
}

// A chosen scale is used even where it overflows: 1136 + 42 exceeds 1024, and still 2x is kept.
TEST(WindowFit, AChosenScaleHoldsWhetherItFitsOrNot) {
  ui::WindowOptions options;
  options.scale = 2;
  const ui::host::WindowPlacement large = ui::host::placeWindow({0, 0, 1280, 1024}, kPhone, options, kTitleBar);
  EXPECT_DOUBLE_EQ(large.scale, 2);
  EXPECT_EQ(large.size, (Size{640, 1136}));

  options.scale = 1.5;
  options.column = options.columns = 2;
  // At 1.5 the content is 320 × 1.5 = 480 by 568 × 1.5 = 852, and the second column starts at 480
  // + 24 = 504.
  const ui::host::WindowPlacement second = ui::host::placeWindow({0, 0, 2560, 1440}, kPhone, options, kTitleBar);
  EXPECT_EQ(second.size, (Size{480, 852}));
  EXPECT_EQ(second.frameOrigin, (Point{504, 0}));
}

// The mouse at a window's scale reaches the point under it; a window resized out of the phone's
// proportions shows the screen centred, and the mouse follows it there.
TEST(WindowFit, AMousePositionMapsThroughTheWindowsScaleToPoints) {
  // Each case holds a window size, a mouse position in it and the screen point expected there.
  const struct {
    const char* window;
    Size size;
    Point position, point;
  } cases[] = {
      {"1x, top left", {320, 568}, {0, 0}, {0, 0}},
      {"1x, centre", {320, 568}, {160, 284}, {160, 284}},
      {"1x, a tab near the bottom right", {320, 568}, {300.5, 540}, {300.5, 540}},
      {"2x, centre", {640, 1136}, {320, 568}, {160, 284}},
      {"2x, a tab near the bottom right", {640, 1136}, {601, 1080}, {300.5, 540}},
      {"0.5x", {160, 284}, {80, 142}, {160, 284}},
      {"1x, 100 pixels wider", {420, 568}, {210, 284}, {160, 284}},
      {"1x, 100 pixels wider, left edge of the screen", {420, 568}, {50, 0}, {0, 0}},
  };
  // The position is offset to where the screen is drawn and divided by its scale. At 2x, 601 / 2 =
  // 300.5; at 0.5x, 80 / 0.5 = 160; in a window 420 wide the screen is centred at (420 - 320) / 2
  // = 50, so 210 becomes 160.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    const Point point = ui::host::pointInScreen(c.position, c.size, kPhone);
    EXPECT_DOUBLE_EQ(point.x, c.point.x);
    EXPECT_DOUBLE_EQ(point.y, c.point.y);
  }
  // The extra width or height is split evenly on both sides: 100 extra gives an offset of 50.
  EXPECT_EQ(ui::host::screenArea({420, 568}, kPhone), (Rect{50, 0, 320, 568}));
  EXPECT_EQ(ui::host::screenArea({320, 668}, kPhone), (Rect{0, 50, 320, 568}));
}

TEST(WindowOptions, ReadsOriginScaleAndColumnAndSaysWhatIsWrong) {
  ui::WindowOptions options;
  // An empty string means the value was read and stored.
  EXPECT_EQ(ui::readWindowOption("--window-origin", "10,20", options), "");
  EXPECT_EQ(options.origin, (Point{10, 20}));
  EXPECT_EQ(ui::readWindowOption("--window-scale", "1.5", options), "");
  EXPECT_EQ(options.scale, 1.5);
  EXPECT_EQ(ui::readWindowOption("--window-column", "2/2", options), "");
  EXPECT_EQ(options.column, 2);
  EXPECT_EQ(options.columns, 2);

  const struct {
    const char* option;
    const char* value;
    const char* complaint;
  } wrong[] = {
      {"--window-origin", "left", "--window-origin takes X,Y, not \"left\""},
      {"--window-scale", "9", "--window-scale takes a number from 0.25 to 4, not \"9\""},
      {"--window-scale", "0.1", "--window-scale takes a number from 0.25 to 4, not \"0.1\""},
      {"--window-scale", "2x", "--window-scale takes a number from 0.25 to 4, not \"2x\""},
      {"--window-column", "3/2", "--window-column takes I/N, the I-th of N windows (N at most 8), not \"3/2\""},
      {"--window-column", "0/2", "--window-column takes I/N, the I-th of N windows (N at most 8), not \"0/2\""},
      {"--window-column", "1/9", "--window-column takes I/N, the I-th of N windows (N at most 8), not \"1/9\""},
      {"--window-column", "1/2/3", "--window-column takes I/N, the I-th of N windows (N at most 8), not \"1/2/3\""},
  };
  for (const auto& w : wrong) {
    ui::WindowOptions untouched;
    EXPECT_EQ(ui::readWindowOption(w.option, w.value, untouched), w.complaint);
    EXPECT_FALSE(untouched.scale);
    EXPECT_EQ(untouched.columns, 1);
  }
  // isWindowOption separates these options from others, such as --script.
  EXPECT_TRUE(ui::isWindowOption("--window-scale"));
  EXPECT_FALSE(ui::isWindowOption("--script"));
}

}  // namespace
