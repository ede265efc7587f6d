// The demo screen: the clock and date texts, the clock's font, the lock screen's layout on both
// screen sizes, the live view each identifier chooses, the unlock swipe (thresholds, half speed to
// the left, the tint), the home screen's zoom and pages, and the taps that go back.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "TapestraFixture.h"
#include "app/DynamicWall/DynamicClock/MyScene.h"
#include "app/DynamicWall/LiveFirework/LiveFireworkWallpaper.h"
#include "app/DynamicWall/ShowWall/ShowWallViewController.h"
#include "app/DynamicWall/SignFire/SignFireview.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/sprite/SpriteView.h"
#include "platform/ui/host/ScriptDriver.h"
#include "shared/tables/CreativeWallpapers.h"

namespace app_tests {
namespace {

using Controller = ShowWallViewController;

// Seconds since 1970 of a local time of day on 1 June 2014 (a Sunday), whatever the zone.
double localWallTime(int hour, int minute) {
  // std::mktime reads the fields as local time, so the result matches the named wall-clock time in
  // any time zone.
  std::tm local{};
  local.tm_year = 2014 - 1900;
  // tm_mon counts from 0, so 5 is June.
  local.tm_mon = 5;
  local.tm_mday = 1;
  local.tm_hour = hour;
  local.tm_min = minute;
  // -1 lets mktime work out daylight saving itself, so the hour is not shifted by one.
  local.tm_isdst = -1;
  return static_cast<double>(std::mktime(&local));
}

// A pan recognizer whose state and translation the test sets.
class ScriptedPan : public ui::PanGestureRecognizer {
 public:
  // setTranslation replaces the value rather than adding to it. Yet the later tests expect 150
  // followed by 50 to leave the layer at 200, so the controller treats each dx as a step from the
  // last position.
  void drag(Controller& controller, double dx) {
    setTranslation({dx, 0}, controller.view().get());
    send(controller, ui::GestureState::Changed);
  }
  // Sets the state, then calls the controller's pan handler directly, with no touch system in
  // between.
  void send(Controller& controller, ui::GestureState state) {
    setState(state);
    controller.pan(*this);
  }
};

// The demo screen made as the detail screen makes it, not yet shown.
class DemoScreenTest : public DeviceTest {
 protected:
  std::shared_ptr<Controller> make(std::string_view identifier, const Device& device = kFourInch) {
    // The device is set before the controller is built so that the controller reads that device's
    // screen.
    useDevice(device);
    auto controller = std::make_shared<Controller>();
    // For some identifiers this call already loads the view; for others it does not (see
    // AnUnknownIdentifierLeavesTheViewUnloadedUntilShown).
    controller->addWallpaperBackground(identifier);
    return controller;
  }
};

TEST_F(DemoScreenTest, ClockShowsTheHourOnTwelveHoursAndTheMinuteWithTwoDigits) {
  const struct {
    int hour, minute;
    const char* text;
  } cases[] = {{0, 5, "12:05"}, {9, 30, "9:30"},  {12, 0, "12:00"},  {23, 59, "11:59"},
               {9, 7, "9:07"},  {13, 30, "1:30"}, {12, 45, "12:45"}, {0, 10, "12:10"}};
  for (const auto& c : cases) {
    // The clock starts 30 s into the minute. After the 120 s advance below, the minute has moved
    // on twice, so unchanged text shows the label was set only once.
    platform::dispatch::ManualClock clock(localWallTime(c.hour, c.minute) + 30);
    const auto controller = make("none");
    // Calling view() forces the view to load, which creates the labels.
    controller->view();
    EXPECT_EQ(controller->timeLabel()->text(), c.text) << c.hour << ":" << c.minute;
    clock.advance(120);
    EXPECT_EQ(controller->timeLabel()->text(), c.text) << "set once, never refreshed";
  }
}

TEST_F(DemoScreenTest, TheChineseDateGoesToTheConsoleOnly) {
  platform::dispatch::ManualClock clock(localWallTime(9, 30));
  testing_support::ConsoleCapture console;
  const auto controller = make("none");
  controller->view();
  // 1 June 2014 is a Sunday, so the console gets the month, the day and Sunday's name.
  EXPECT_TRUE(console.contains("6月1日 星期日"));
  // dateText takes the month, the day and a weekday number; 7 gives 星期六.
  EXPECT_EQ(Controller::dateText(12, 31, 7), "12月31日 星期六");
  EXPECT_EQ(controller->dateLabel()->text(), "Shake For Surprise");
}

// The ink a text leaves in a font: the sum of its pixels' coverage.
double ink(const platform::Font& font) {
  platform::ImageContext bitmap({320, 100}, 1);
  bitmap.context().drawText("12:05", {0, 0, 320, 100}, font, platform::Color::white(), platform::TextAlignment::Center);
  const auto image = bitmap.image();
  double sum = 0;
  for (int y = 0; y < image->pixelHeight(); ++y) {
    // The top byte of each pixel is its alpha, so the sum is the text's total coverage. Thinner
    // strokes leave less ink.
    for (int x = 0; x < image->pixelWidth(); ++x) sum += (image->pixel(x, y) >> 24) / 255.0;
  }
  return sum;
}

TEST_F(DemoScreenTest, ClockDrawsInTheRegisteredUltraLightFont) {
  platform::dispatch::ManualClock clock;
  const auto controller = make("none");
  controller->view();
  const platform::Font& font = controller->timeLabel()->font();
  EXPECT_EQ(font.familyName(), "Helvetica Neue LT Pro");
  EXPECT_EQ(font.pointSize(), 84);
  // The face the family resolves to is the ultra-light one, not a fallback.
  EXPECT_LT(ink(font), 0.6 * ink(platform::Font::systemFont(84)));
  EXPECT_EQ(controller->timeLabel()->frame(), ui::Rect(0, 54, 320, 85));
  EXPECT_EQ(controller->timeLabel()->textColor(), ui::Color::white());
}

TEST_F(DemoScreenTest, WithoutTheFontFileTheClockFallsBackToTheSystemFont) {
  // Once a font is registered it stays registered for the whole process, so deleting the file
  // cannot bring back the fallback; the test is skipped.
  if (platform::Font::named(Controller::kClockFontName, 84)) GTEST_SKIP() << "registered earlier in this process";
  platform::dispatch::ManualClock clock;
  useDevice(kFourInch);
  // The font file is deleted before the controller is made, so the controller never finds it.
  std::filesystem::remove(platform::Bundle::mainBundle()->bundlePath() + "/" + Controller::kClockFontFile);
  testing_support::ConsoleCapture console;
  const auto controller = make("none");
  controller->view();
  EXPECT_EQ(controller->timeLabel()->font(), platform::Font::systemFont(84));
  // A missing file is passed over silently; only a file that is present but unreadable as a font
  // gets logged.
  EXPECT_FALSE(console.contains("Failed to load font"));
}

TEST_F(DemoScreenTest, AFileThatIsNoFontIsLoggedAndAMissingOneSkipped) {
  platform::dispatch::ManualClock clock;
  const auto controller = make("none");
  const std::string notAFont = root_.path() + "/notafont.ttf";
  testing_support::writeFile(notAFont, "plain text");
  testing_support::ConsoleCapture console;
  controller->loadCustomFont({root_.path() + "/missing.ttf", notAFont});
  const auto lines = console.lines();
  // A missing path and a plain-text file are given, yet exactly one console line appears; it
  // belongs to the text file.
  ASSERT_EQ(lines.size(), 1u);
  // rfind at position 0 only matches at the start, so this is a prefix check.
  EXPECT_EQ(lines[0].rfind("Failed to load font: ", 0), 0u) << lines[0];
}

TEST_F(DemoScreenTest, SlideTextSitsLowerOnTheTallerScreenCentredOnItsWidth) {
  platform::dispatch::ManualClock clock;
  // The label's top is at y 478 on the 568-point screen and at y 378 on the 480-point one.
  for (const auto& [device, y] : {std::pair{kFourInch, 478.0}, std::pair{kThreeAndAHalfInch, 378.0}}) {
    SCOPED_TRACE(device.model);
    const auto controller = make("none", device);
    controller->view();
    const auto& label = *controller->slideLable();
    EXPECT_EQ(label.text(), "> click to be back");
    const double width = label.font().sizeOfText("> click to be back", {320, 28}).width;
    // The width is the text measured within 320 by 28, plus 2, and the label is centred on 320.
    // For example, a 180-point text gives x = (320 - 182) / 2 = 69.
    EXPECT_EQ(label.frame(), ui::Rect((320 - width - 2) * 0.5, y, width + 2, 28));
    EXPECT_EQ(label.textColor(), ui::Color::gray());
    EXPECT_EQ(label.shimmerColor(), ui::Color::white());
    EXPECT_EQ(label.shimmerPeriod(), 2.0);
    // pageHeight depends on the current device: 370 on a 480-point screen and 459 otherwise.
    EXPECT_EQ(Controller::pageHeight(), device.screenHeight == 480 ? 370 : 459);
  }
}

TEST_F(DemoScreenTest, EachIdentifierChoosesItsLiveViewBelowTheLockScreen) {
  platform::dispatch::ManualClock clock;
  using namespace CreativeWallpapers;
  const struct {
    std::string_view identifier;
    // Only the identifiers given a class here get a live view.
    const char* liveClass;  // nullptr: none
  } cases[] = {{kClock, "SKView"},
               {kFireworksFirstTheme, "LiveFireworkWallpaper"},
               {kFireworksSecondTheme, "LiveFireworkWallpaper"},
               {kFireSign, "SignFireview"},
               {kCamera, nullptr},
               {"MagicWallpaper", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.identifier));
    const auto controller = make(c.identifier);
    const auto subviews = controller->view()->subviews();
    EXPECT_EQ(controller->view()->backgroundColor(), ui::Color::black());
    // The live view, if there is one, comes first, then the sprite view, the middle view and the
    // top view. The camera has no live view but still has one extra subview at index 0. For
    // example, kClock gives index 1 and four subviews, while "MagicWallpaper" gives index 0 and
    // three.
    const std::size_t sprite = c.liveClass || c.identifier == kCamera ? 1 : 0;
    ASSERT_EQ(subviews.size(), sprite + 3);
    EXPECT_EQ(subviews[sprite], controller->spriteView());
    EXPECT_EQ(subviews[sprite + 1], controller->middleWareView());
    EXPECT_EQ(subviews[sprite + 2], controller->topView());
    if (!c.liveClass) {
      EXPECT_EQ(controller->liveView(), nullptr);
      continue;
    }
    ASSERT_EQ(subviews[0], controller->liveView());
    EXPECT_EQ(subviews[0]->className(), c.liveClass);
    // The live view covers the whole 320 by 568 screen.
    EXPECT_EQ(subviews[0]->frame(), ui::Rect(0, 0, 320, 568));
  }
}

TEST_F(DemoScreenTest, TheClockSceneFillsTheViewAndTheFireworksShowTheirTheme) {
  platform::dispatch::ManualClock clock;
  using namespace CreativeWallpapers;
  const auto clockScreen = make(kClock);
  // A dynamic_cast on a reference throws std::bad_cast if the types don't match, so a live view of
  // the wrong class fails the test here.
  const auto& spriteView = dynamic_cast<sprite::SpriteView&>(*clockScreen->liveView());
  const auto scene = std::dynamic_pointer_cast<MyScene>(spriteView.scene());
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->size(), sprite::Size(320, 568));
  EXPECT_EQ(scene->scaleMode(), sprite::SceneScaleMode::AspectFill);

  // Each fireworks theme pairs a .jpg background with a .data foreground, checked by resource
  // name.
  for (const auto& [identifier, background, foreground] :
       {std::tuple{kFireworksFirstTheme, "firework_cb_5_2.jpg", "firework_cb_5_1.data"},
        std::tuple{kFireworksSecondTheme, "firework_cti_2_2.jpg", "firework_cti_2_1.data"}}) {
    const auto screen = make(identifier);
    const auto& fireworks = dynamic_cast<LiveFireworkWallpaper&>(*screen->liveView());
    ASSERT_TRUE(fireworks.backgroundView()->image());
    EXPECT_EQ(fireworks.backgroundView()->image()->resourceName(), background);
    ASSERT_TRUE(fireworks.foregroundView()->image());
    EXPECT_EQ(fireworks.foregroundView()->image()->resourceName(), foreground);
  }
}

TEST_F(DemoScreenTest, AnUnknownIdentifierLeavesTheViewUnloadedUntilShown) {
  platform::dispatch::ManualClock clock;
  const auto controller = make("Halvenor");
  EXPECT_FALSE(controller->isViewLoaded());
  EXPECT_TRUE(make(CreativeWallpapers::kFireSign)->isViewLoaded());
}

TEST_F(DemoScreenTest, StatusBarIsLightAndOnlyPortraitOrientationsTurn) {
  platform::dispatch::ManualClock clock;
  const auto controller = make("none");
  // Calling through the base-class reference reaches the same overrides that the status bar's own
  // queries reach.
  const ui::ViewController& asked = *controller;  // as the status bar asks
  EXPECT_EQ(asked.preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
  EXPECT_FALSE(asked.prefersStatusBarHidden());
  // Only orientation values 1 and 2 may turn; 0, 3 and 4 may not.
  const bool expected[] = {false, true, true, false, false};
  for (int orientation = 0; orientation <= 4; ++orientation) {
    EXPECT_EQ(controller->shouldAutorotateToInterfaceOrientation(orientation), expected[orientation]) << orientation;
  }
}

// The demo screen pushed on the Creative tab of the running application.
class DemoScreenOnScreenTest : public TapestraTest {
 protected:
  std::shared_ptr<Controller> open(std::string_view identifier, const Device& device = kFourInch) {
    launch(device);
    // Hides the tab bar without animation before the push.
    tabs().setTabBarHidden(true, false);  // as the detail screen leaves it
    auto controller = std::make_shared<Controller>();
    controller->addWallpaperBackground(identifier);
    navigation(0).pushViewController(controller, true);
    // Half a second lets the animated push finish, so the demo screen is the top controller when
    // the test starts.
    clock_.advance(0.5);
    return controller;
  }
  // Compares the top of tab 0's navigation stack with this controller.
  bool isShown(const Controller& controller) const { return navigation(0).topViewController().get() == &controller; }
  // Unlocks by a drag of the lock layer to 201 and a release, and lets the animations end.
  void unlock(Controller& controller) {
    // 201 is the smallest whole drag that unlocks; 200 snaps back.
    ScriptedPan pan;
    pan.send(controller, ui::GestureState::Began);
    pan.drag(controller, 201);
    pan.send(controller, ui::GestureState::Ended);
    // 0.7 s covers the snap and the zoom that follows, which the zoom test times at 0.11 s and
    // then 0.6 s.
    clock_.advance(0.7);
  }
};

TEST_F(DemoScreenOnScreenTest, TheStatusBarShowsLightContentOverTheDemoAndDarkOnTheTabs) {
  const auto styleShown = [] {
    const platform::Value bar = ui::host::ScriptDriver::dumpScreen()["statusBar"];
    // With no statusBar entry in the screen dump, the bar counts as "hidden".
    return bar.isNull() ? std::string("hidden") : bar["style"].stringOr();
  };
  const auto controller = open("none");
  EXPECT_EQ(styleShown(), "lightContent");
  const auto screen = ui::renderScreen();
  ASSERT_TRUE(screen);
  int white = 0;
  // Counts pure-white pixels in the strip from x 220 to 419 and y 0 to 39 of the rendered screen.
  for (int x = 220; x < 420; ++x) {
    for (int y = 0; y < 40; ++y) white += screen->pixel(x, y) == 0xffffffffu ? 1 : 0;
  }
  EXPECT_GT(white, 20) << "the time in white over the black lock screen";
  navigation(0).popViewControllerAnimated(false);
  clock_.advance(0.5);
  EXPECT_EQ(styleShown(), "default") << "the Creative list keeps dark content";
  // Tab 2 is the Settings screen.
  tabs().setSelectedIndex(2);
  EXPECT_EQ(styleShown(), "default") << "and so does the Settings screen";
}

TEST_F(DemoScreenOnScreenTest, ReleasingAtTwoHundredSnapsBackBeyondItUnlocks) {
  for (const double x : {200.0, 201.0}) {
    SCOPED_TRACE(x);
    const auto controller = open("none");
    ScriptedPan pan;
    pan.send(*controller, ui::GestureState::Began);
    // Shimmering stops as soon as the drag begins.
    EXPECT_FALSE(controller->slideLable()->isShimmering());
    // Two steps, x - 50 and then 50, add up to x.
    pan.drag(*controller, x - 50);
    pan.drag(*controller, 50);
    EXPECT_EQ(controller->topView()->frame().minX(), x);
    // The tint's alpha is half the dragged share of 320. At 200 it is 200 / 320 × 0.5 = 0.3125.
    EXPECT_EQ(controller->middleWareView()->backgroundColor(), ui::Color(0, 0, 0, x / 320 * 0.5));
    pan.send(*controller, ui::GestureState::Ended);
    // 0.15 s lets the snap animation end.
    clock_.advance(0.15);
    if (x == 200) {
      EXPECT_EQ(controller->topView()->frame().minX(), 0);
      EXPECT_EQ(controller->middleWareView()->backgroundColor(), ui::Color::clear());
      EXPECT_TRUE(controller->slideLable()->isShimmering());
      EXPECT_EQ(controller->slideLable()->alpha(), 1.0);
      // No home screen is made after a snap back.
      EXPECT_EQ(controller->lazyScrollView(), nullptr);
    } else {
      // After an unlock the lock layer rests off screen at x 320, and the home screen's scroll
      // view exists.
      EXPECT_EQ(controller->topView()->frame().minX(), 320);
      EXPECT_NE(controller->lazyScrollView(), nullptr);
    }
  }
}

TEST_F(DemoScreenOnScreenTest, DraggingLeftOfTheRestingPlaceGoesAtHalfSpeedAndLeavesTheTint) {
  const auto controller = open("none");
  ScriptedPan pan;
  pan.send(*controller, ui::GestureState::Began);
  pan.drag(*controller, -20);
  EXPECT_EQ(controller->topView()->frame().minX(), -20);  // from the resting place: the finger's speed
  pan.drag(*controller, -20);
  // Past the resting place each step counts at half its size. The second -20 step moves only 10,
  // giving -30.
  EXPECT_EQ(controller->topView()->frame().minX(), -30);
  pan.drag(*controller, 10);
  EXPECT_EQ(controller->topView()->frame().minX(), -20);  // back to the right at full speed
  // The tint stays clear while the layer is left of its resting place.
  EXPECT_EQ(controller->middleWareView()->backgroundColor(), ui::Color::clear());
  pan.send(*controller, ui::GestureState::Cancelled);
  EXPECT_EQ(controller->topView()->frame().minX(), -20) << "a cancelled drag leaves the layer where it is";
}

TEST_F(DemoScreenOnScreenTest, UnlockZoomsTheHomeScreenInWhileTheDockRises) {
  const auto controller = open(CreativeWallpapers::kFireSign);
  ScriptedPan pan;
  pan.send(*controller, ui::GestureState::Began);
  pan.drag(*controller, 260);
  pan.send(*controller, ui::GestureState::Ended);
  clock_.advance(0.11);  // the snap has ended: the zoom starts from three times the size
  ASSERT_NE(controller->lazyScrollView(), nullptr);
  // The presentation layer holds the in-flight transform; its x scale is about 3 when the zoom
  // starts.
  EXPECT_NEAR(controller->lazyScrollView()->layer().presentation().transform.a, 3.0, 0.1);
  EXPECT_FALSE(controller->middleWareView()->isHidden());
  // After 0.6 s more the zoom is over. Both the model transform and the presentation transform are
  // the identity, and the middle view is hidden.
  clock_.advance(0.6);

  EXPECT_EQ(controller->topView()->frame().minX(), 320);
  EXPECT_TRUE(controller->lazyScrollView()->transform().isIdentity());
  EXPECT_TRUE(controller->lazyScrollView()->layer().presentation().transform.isIdentity());
  EXPECT_EQ(controller->lazyScrollView()->frame(), ui::Rect(0, 0, 320, 459));
  // The dock is 117 points tall and sits at the bottom: 568 - 117 = 451.
  EXPECT_EQ(controller->bottomControl()->frame(), ui::Rect(0, 568 - 117, 320, 117));
  EXPECT_EQ(controller->pageControl()->numberOfPages(), 5u);
  EXPECT_EQ(controller->bottomImage()->frame(), ui::Rect(0, 19, 320, 98));
  ASSERT_TRUE(controller->bottomImage()->image());
  EXPECT_TRUE(controller->middleWareView()->isHidden());
  const auto subviews = controller->view()->subviews();
  // The dock goes below the home scroll view, and both lie between the sprite view and the middle
  // view.
  const std::vector<std::shared_ptr<ui::View>> order{controller->liveView(),       controller->spriteView(),
                                                     controller->bottomControl(),  controller->lazyScrollView(),
                                                     controller->middleWareView(), controller->topView()};
  EXPECT_EQ(subviews, order);
}

TEST_F(DemoScreenOnScreenTest, PagesAreMadeWhenAskedForAndKept) {
  for (const Device& device : {kFourInch, kThreeAndAHalfInch}) {
    SCOPED_TRACE(device.model);
    const auto controller = open("none", device);
    unlock(*controller);
    const auto& slots = controller->viewControllerArray();
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_NE(slots[0], nullptr);
    // After the unlock, slot 0 is filled and slot 4 is still empty.
    EXPECT_EQ(slots[4], nullptr) << "far pages are not made before they are needed";
    const auto first = controller->controllerAtIndex(0);
    EXPECT_EQ(first, slots[0]);
    // Index 5 is past the five pages and gives null.
    EXPECT_EQ(controller->controllerAtIndex(5), nullptr);
    // Each page's picture is the view tagged 100 in that page's view.
    const auto* image = dynamic_cast<ui::ImageView*>(first->view()->viewWithTag(100));
    ASSERT_NE(image, nullptr);
    const double height = device.screenHeight == 480 ? 370 : 459;
    EXPECT_EQ(image->frame(), ui::Rect(0, 0, 320, height));
    ASSERT_TRUE(image->image());
    EXPECT_EQ(image->image()->resourceName(), device.screenHeight == 480 ? "iphone4-1.png" : "iphone5-1.png");

    testing_support::ConsoleCapture console;
    // Moving to page 3 without animation, then running pending work, updates the dots, prints the
    // page number and fills slot 4.
    controller->lazyScrollView()->setPage(3, false);
    clock_.runPending();
    EXPECT_EQ(controller->pageControl()->currentPage(), 3u);
    EXPECT_TRUE(console.contains("3"));
    EXPECT_NE(controller->viewControllerArray()[4], nullptr);
    // Pops the screen before the loop runs again with the next device.
    navigation(0).popViewControllerAnimated(false);
  }
}

TEST_F(DemoScreenOnScreenTest, MissingPagesAndDockLeaveTheirPlacesEmpty) {
  useDevice(kFourInch);
  const std::string bundle = platform::Bundle::mainBundle()->bundlePath();
  // Deletes the first two four-inch page images and the dock image before launch.
  for (const char* name : {"iphone5-1.png", "iphone5-2.png", "ios_7_bottom_transparent.png"}) {
    std::filesystem::remove(bundle + "/" + name);
  }
  const auto controller = open("none");
  unlock(*controller);
  const auto* image = dynamic_cast<ui::ImageView*>(controller->controllerAtIndex(0)->view()->viewWithTag(100));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->image(), nullptr);
  EXPECT_EQ(controller->bottomImage()->image(), nullptr);
  // Rendering still works with those images gone.
  EXPECT_NE(ui::renderScreen(), nullptr);
}

TEST_F(DemoScreenOnScreenTest, ATapOnTheLockLayerOrTheHomeScreenGoesBack) {
  const struct {
    const char* where;
    bool unlocked;
    double x, y;
  } taps[] = {{"the lock layer", false, 160, 300},
              {"a page", true, 160, 200},
              {"the dock", true, 160, 530},
              {"the page dots", true, 160, 460}};
  for (const auto& t : taps) {
    SCOPED_TRACE(t.where);
    auto controller = open(CreativeWallpapers::kFireSign);
    // The lock-layer case taps while locked; the other cases unlock first, so the tap lands on the
    // home screen.
    if (t.unlocked) unlock(*controller);
    ASSERT_TRUE(isShown(*controller));
    tap(t.x, t.y);
    clock_.advance(0.5);
    EXPECT_FALSE(isShown(*controller));
    EXPECT_FALSE(controller->slideLable()->isShimmering());
    // After the local pointer is reset, the weak pointer expires only if no other owner is left.
    const std::weak_ptr<Controller> gone = controller;
    controller.reset();
    EXPECT_TRUE(gone.expired()) << "nothing keeps the screen once it has left";
  }
}

}  // namespace
}  // namespace app_tests
