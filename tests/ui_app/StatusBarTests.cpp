// The status bar: its texts in both clock forms, who decides its style and visibility, where it
// lies among the windows, its pixels, its place in the dump, and the redraw at each new minute.

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>

#include "AppFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/DisplayState.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/host/ScriptDriver.h"

namespace app_test {
namespace {

// Opaque ARGB values as pixel() returns them.
constexpr std::uint32_t kBlack = 0xff000000u;
constexpr std::uint32_t kWhite = 0xffffffffu;

// A controller with the status-bar answers the test gives it.
class Asking : public ui::ViewController {
 public:
  // The defaults ask for dark content and a shown bar. setAnswers changes the answers later, and
  // the tests then call setNeedsStatusBarAppearanceUpdate or bar().update() to have them read
  // again.
  explicit Asking(ui::StatusBarStyle style = ui::StatusBarStyle::Default, bool hidden = false)
      : style_(style), hidden_(hidden) {}
  ui::StatusBarStyle preferredStatusBarStyle() const override { return style_; }
  bool prefersStatusBarHidden() const override { return hidden_; }
  void setAnswers(ui::StatusBarStyle style, bool hidden) {
    style_ = style;
    hidden_ = hidden;
  }

 private:
  ui::StatusBarStyle style_;
  bool hidden_;
};

// The pixels of a rectangle of points in a screen image at scale 2.
int countPixels(const platform::Image& screen, ui::Rect points, std::uint32_t argb) {
  // Point edges become pixel indices by doubling and truncating, with rows from minY*2 up to but
  // not including maxY*2. For example kFirstDot {7,9,3,2} covers x 14..19 and y 18..21, 24 pixels.
  int count = 0;
  for (int y = static_cast<int>(points.minY() * 2); y < static_cast<int>(points.maxY() * 2); ++y) {
    for (int x = static_cast<int>(points.minX() * 2); x < static_cast<int>(points.maxX() * 2); ++x) {
      count += screen.pixel(x, y) == argb ? 1 : 0;
    }
  }
  return count;
}

// The area in pixels at scale 2: 3 by 2 points gives 6 × 4 = 24.
int pixelCount(ui::Rect points) { return static_cast<int>(points.width() * 2 * points.height() * 2); }

// The bar's left signal dot, the time in the middle, the battery glyph, and the rest of the screen.
constexpr ui::Rect kFirstDot{7, 9, 3, 2};
// The time area is the middle 100 points of the 20-point bar. The area below covers the rest of
// the screen, 568 - 20 = 548 high.
constexpr ui::Rect kTimeArea{110, 0, 100, 20};
constexpr ui::Rect kBatteryBody{292, 8, 16, 4};
constexpr ui::Rect kBelowTheBar{0, 20, 320, 548};

// Truncates the wall time to whole seconds and takes the local hour and minute with localtime_r.
// It formats them through the bar's own timeText, so only the clock reading differs between the
// two sides.
std::string localTimeText(double wall, bool twentyFourHour) {
  const auto seconds = static_cast<std::time_t>(std::floor(wall));
  std::tm local{};
  localtime_r(&seconds, &local);
  return ui::StatusBar::timeText(local.tm_hour, local.tm_min, twentyFourHour);
}

// The twelve-hour form drops the hour's leading zero and maps hour 0 to 12 AM and hour 12 to 12
// PM. The twenty-four-hour form pads the hour to two digits.
TEST(StatusBarText, TimeInTheTwelveAndTheTwentyFourHourForm) {
  const struct {
    int hour, minute;
    bool twentyFour;
    const char* text;
  } cases[] = {
      {0, 5, false, "12:05 AM"}, {9, 41, false, "9:41 AM"},  {11, 59, false, "11:59 AM"}, {12, 0, false, "12:00 PM"},
      {13, 7, false, "1:07 PM"}, {23, 59, false, "11:59 PM"}, {0, 5, true, "00:05"},        {9, 41, true, "09:41"},
      {12, 0, true, "12:00"},    {23, 59, true, "23:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::StatusBar::timeText(c.hour, c.minute, c.twentyFour), c.text) << c.hour << ":" << c.minute;
  }
}

// A format is twelve-hour only with an unquoted AM/PM marker such as A, a, AP or ap. A plain h
// without a marker, or a quoted 'Am', still counts as twenty-four-hour.
TEST(StatusBarText, HostTimeFormatsThatCountHoursToTwentyThree) {
  const struct {
    const char* format;
    bool twentyFour;
  } cases[] = {
      {"h:mm AP", false}, {"h:mm ap", false}, {"Ah:mm", false}, {"h:mm a", false},  {"HH:mm", true},
      {"H:mm", true},     {"H.mm", true},     {"h:mm", true},   {"hh:mm 'Uhr'", true}, {"h 'Am' mm", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::StatusBar::timeFormatIsTwentyFourHour(c.format), c.twentyFour) << c.format;
}

class StatusBarTest : public AppTest {
 protected:
  // Launches with a window of one colour showing `root`.
  void launchWith(std::shared_ptr<ui::ViewController> root, platform::Color color) {
    launch(std::move(root));
    // The window colour fills every pixel the bar's glyphs leave uncovered, which the pixel counts
    // below rely on.
    window().setBackgroundColor(color);
  }
  static ui::StatusBar& bar() { return ui::StatusBar::shared(); }
  // The bar's entry in the screen dump, or null while the bar is not shown.
  static platform::Value dumpedBar() { return ui::host::ScriptDriver::dumpScreen()["statusBar"]; }
};

// The default style draws black glyphs straight over the window. The bar appears in the dump under
// statusBar, not among the windows.
TEST_F(StatusBarTest, DarkContentOverTheTopOfTheWindowByDefault) {
  launchWith(std::make_shared<Asking>(), platform::Color::white());
  const auto screen = ui::renderScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(countPixels(*screen, kFirstDot, kBlack), pixelCount(kFirstDot)) << "a signal dot";
  EXPECT_EQ(countPixels(*screen, kBatteryBody, kBlack), pixelCount(kBatteryBody)) << "a full battery";
  EXPECT_GT(countPixels(*screen, kTimeArea, kBlack), 20) << "the time";
  EXPECT_EQ(countPixels(*screen, {0, 0, 320, 1}, kWhite), pixelCount({0, 0, 320, 1})) << "no background of its own";
  EXPECT_EQ(countPixels(*screen, kBelowTheBar, kWhite), pixelCount(kBelowTheBar)) << "nothing below 20 points";

  const platform::Value dumped = dumpedBar();
  EXPECT_EQ(dumped["class"].stringOr(), "UIStatusBar");
  EXPECT_EQ(dumped["frame"], platform::Value(platform::Array{0, 0, 320, 20}));
  EXPECT_EQ(dumped["style"].stringOr(), "default");
  EXPECT_EQ(dumped["carrier"].stringOr(), "Carrier");
  EXPECT_EQ(dumped["battery"].stringOr(), "100%");
  EXPECT_EQ(dumped["time"].stringOr(), bar().timeText());
  EXPECT_EQ(ui::host::ScriptDriver::dumpScreen()["windows"].array()->size(), 1u) << "the bar is no window";
}

TEST_F(StatusBarTest, LightContentWhenTheControllerAsksAndGoneWhenItHidesTheBar) {
  const auto root = std::make_shared<Asking>(ui::StatusBarStyle::LightContent);
  launchWith(root, platform::Color::black());
  auto screen = ui::renderScreen();
  EXPECT_EQ(countPixels(*screen, kFirstDot, kWhite), pixelCount(kFirstDot));
  EXPECT_GT(countPixels(*screen, kTimeArea, kWhite), 20);
  EXPECT_EQ(dumpedBar()["style"].stringOr(), "lightContent");

  // takeNeedsDisplay is drained first, so the true after it comes from the appearance update
  // alone. Once hidden, the top 20 points show the black window, the dump entry is null and the
  // minute timer is gone.
  root->setAnswers(ui::StatusBarStyle::LightContent, true);
  ui::takeNeedsDisplay();
  root->setNeedsStatusBarAppearanceUpdate();
  EXPECT_TRUE(ui::takeNeedsDisplay()) << "the screen is asked for a new frame";
  screen = ui::renderScreen();
  EXPECT_EQ(countPixels(*screen, {0, 0, 320, 20}, kBlack), pixelCount({0, 0, 320, 20}));
  EXPECT_TRUE(dumpedBar().isNull());
  EXPECT_EQ(clock_.pendingTimers(), 0u) << "a hidden bar keeps no timer";

  // With Default on a black window the black glyphs still fill the dot's pixels, so the style
  // switches back with the bar.
  root->setAnswers(ui::StatusBarStyle::Default, false);
  root->setNeedsStatusBarAppearanceUpdate();
  screen = ui::renderScreen();
  EXPECT_EQ(countPixels(*screen, kFirstDot, kBlack), pixelCount(kFirstDot)) << "dark content on black";
  EXPECT_EQ(dumpedBar()["style"].stringOr(), "default");
}

// The style follows the selected tab, down through a navigation controller with a hidden bar to
// its top. When that navigation shows its own bar it decides itself and answers Default. A
// presented controller decides visibility: update returns false while it hides the bar and true
// after dismissal.
TEST_F(StatusBarTest, TheSelectedTabThePresentedControllerAndTheTopOfABarlessNavigationDecide) {
  const auto dark = std::make_shared<Asking>();
  const auto light = std::make_shared<Asking>(ui::StatusBarStyle::LightContent);
  const auto hiding = std::make_shared<Asking>(ui::StatusBarStyle::LightContent, true);
  const auto first = std::make_shared<ui::NavigationController>(dark);
  const auto second = std::make_shared<ui::NavigationController>(light);
  first->setNavigationBarHidden(true);
  second->setNavigationBarHidden(true);
  const auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({first, second});
  launch(tabs);

  EXPECT_EQ(ui::StatusBar::controllerForStatusBarStyle(), dark.get());
  tabs->setSelectedIndex(1);
  EXPECT_EQ(ui::StatusBar::controllerForStatusBarStyle(), light.get());
  ASSERT_TRUE(bar().update());
  EXPECT_EQ(bar().style(), ui::StatusBarStyle::LightContent);

  second->setNavigationBarHidden(false);
  EXPECT_EQ(ui::StatusBar::controllerForStatusBarStyle(), second.get()) << "its own bar: the navigation decides";
  ASSERT_TRUE(bar().update());
  EXPECT_EQ(bar().style(), ui::StatusBarStyle::Default);

  tabs->presentViewController(hiding, false);
  clock_.advance(1);
  EXPECT_EQ(ui::StatusBar::controllerForStatusBarHidden(), hiding.get());
  EXPECT_FALSE(bar().update());
  tabs->dismissViewController(false);
  clock_.advance(1);
  EXPECT_TRUE(bar().update());
}

// With controller-based appearance on, the application's setStatusBarHidden has no effect. Once
// the main bundle's Info.plist turns it off, no controller decides, and the application's hidden
// flag and style apply.
TEST_F(StatusBarTest, TheApplicationDecidesWhenItsBundleTurnsControllerAppearanceOff) {
  const auto root = std::make_shared<Asking>(ui::StatusBarStyle::LightContent);
  launchWith(root, platform::Color::white());
  auto& application = ui::Application::shared();
  application.setStatusBarHidden(true);
  EXPECT_TRUE(bar().update()) << "the controller decides: shown";
  EXPECT_EQ(bar().style(), ui::StatusBarStyle::LightContent);

  const std::string previous = platform::Bundle::mainBundle()->bundlePath();
  const std::string bundle = root_.path() + "/Plain.app";
  std::filesystem::create_directories(bundle);
  testing_support::writeFile(bundle + "/Info.plist",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>UIViewControllerBasedStatusBarAppearance</key><false/></dict></plist>\n");
  platform::Bundle::setMainBundlePath(bundle);
  EXPECT_EQ(ui::StatusBar::controllerForStatusBarStyle(), nullptr);
  EXPECT_FALSE(bar().update()) << "the application hides it";
  application.setStatusBarHidden(false);
  EXPECT_TRUE(bar().update());
  EXPECT_EQ(bar().style(), ui::StatusBarStyle::Default);
  application.setStatusBarStyle(ui::StatusBarStyle::LightContent);
  EXPECT_TRUE(bar().update());
  EXPECT_EQ(bar().style(), ui::StatusBarStyle::LightContent);
  // Puts the previous main bundle back for the tests that follow.
  platform::Bundle::setMainBundlePath(previous);
}

// The alert's dimming is drawn over the bar, so none of the dot's white pixels remain. A hidden
// window makes update fail, as does a profile at SystemVersion 6.1.3.
TEST_F(StatusBarTest, LiesUnderAlertsAndShowsOnlyWithAWindowOnAModernSystem) {
  launchWith(std::make_shared<Asking>(ui::StatusBarStyle::LightContent), platform::Color::black());
  ui::AlertView::showWithTitle("Not Support", "Sorry.", std::string("I Know"), {}, nullptr);
  clock_.advance(1);
  auto screen = ui::renderScreen();
  EXPECT_EQ(countPixels(*screen, kFirstDot, kWhite), 0) << "the alert's dimming covers the bar";
  EXPECT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("I Know"));
  clock_.advance(1);

  window().setHidden(true);
  EXPECT_FALSE(bar().update()) << "no window to lie over";
  window().setHidden(false);
  EXPECT_TRUE(bar().update());
  root_.writeProfile({{"SystemVersion", "6.1.3"}});
  EXPECT_FALSE(bar().update()) << "not drawn before 7.0";
}

// A true parameter runs the twenty-four-hour form and false the twelve-hour form.
class StatusBarClockTest : public StatusBarTest, public testing::WithParamInterface<bool> {};

TEST_P(StatusBarClockTest, TheTimeTakesTheDeviceFormAndChangesWithTheMinute) {
  const bool twentyFour = GetParam();
  root_.writeProfile({{"TwentyFourHourTime", twentyFour}});
  launchWith(std::make_shared<Asking>(), platform::Color::white());
  const double start = platform::dispatch::wallNow();
  // The exact minute checks below assume the manual wall clock starts on a whole minute.
  ASSERT_EQ(std::fmod(start, 60), 0) << "the test starts at a whole minute";
  const auto before = ui::renderScreen()->pngData();
  EXPECT_EQ(bar().timeText(), localTimeText(start, twentyFour));
  EXPECT_EQ(bar().timeText().ends_with("M"), !twentyFour);
  EXPECT_EQ(clock_.pendingTimers(), 1u) << "the next minute";

  // At 59.9 seconds nothing changes. At 60.1 the one timer fires, asks for a frame and moves the
  // text on, leaving no timer until the next render sets one again.
  clock_.advance(59.9);
  EXPECT_FALSE(ui::takeNeedsDisplay());
  EXPECT_EQ(bar().timeText(), localTimeText(start, twentyFour));
  clock_.advance(0.2);
  EXPECT_TRUE(ui::takeNeedsDisplay()) << "a new frame at the new minute";
  EXPECT_EQ(bar().timeText(), localTimeText(start + 60, twentyFour));
  EXPECT_EQ(clock_.pendingTimers(), 0u) << "set again by the next frame";
  EXPECT_NE(ui::renderScreen()->pngData(), before) << "the new time is drawn";
  EXPECT_EQ(clock_.pendingTimers(), 1u);
  // Another 60 seconds passes the next minute, so the text reads start + 120.
  clock_.advance(60);
  EXPECT_EQ(bar().timeText(), localTimeText(start + 120, twentyFour));
}

// Names the two instances after the clock form.
INSTANTIATE_TEST_SUITE_P(Forms, StatusBarClockTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) { return param.param ? "TwentyFourHour" : "TwelveHour"; });

// A non-boolean TwentyFourHourTime in the profile is reported on the console by name, and the bar
// still updates.
TEST_F(StatusBarTest, AnUnusableClockFormIsToldAndTheHostDecides) {
  testing_support::ConsoleCapture console;
  root_.writeProfile({{"TwentyFourHourTime", "often"}});
  launchWith(std::make_shared<Asking>(), platform::Color::white());
  EXPECT_TRUE(bar().update());
  EXPECT_TRUE(console.contains("TwentyFourHourTime is no boolean"));
}

}  // namespace
}  // namespace app_test
