// The script driver: line splitting, commands, taps and pans reaching views, dumps, screenshots.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppFixture.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/facilities/ProgressHUD.h"
#include "platform/ui/host/ScriptDriver.h"

namespace app_test {
namespace {

using ::testing::ElementsAre;
using Words = std::vector<std::string>;

// Reads the whole file into a string. If the file cannot be opened nothing is copied and the
// result is empty.
std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Words split on spaces and tabs. Double quotes keep spaces and # inside one word, and a backslash
// escapes a quote. An unquoted # starts a comment even with no space before it, and "" yields one
// empty word rather than none.
TEST(ScriptLine, SplitsWordsQuotesAndComments) {
  const struct {
    const char* line;
    Words words;
  } cases[] = {
      {"tap 10 20", {"tap", "10", "20"}},
      {"  wait \t 2.5  ", {"wait", "2.5"}},
      {"alert-tap \"I Know\"", {"alert-tap", "I Know"}},
      {"alert-tap \"a # b\" # tail", {"alert-tap", "a # b"}},
      {"alert-tap \"say \\\"hi\\\"\"", {"alert-tap", "say \"hi\""}},
      {"dump out.json# tail", {"dump", "out.json"}},
      {"screenshot \"\"", {"screenshot", ""}},
      {"# only a comment", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::host::splitScriptLine(c.line), c.words) << c.line;
  }
}

class ScriptTest : public AppTest {
 protected:
  // Each test launches probe "S" as root and makes the fixture's root folder the base for the
  // relative paths that dump and screenshot write to.
  void SetUp() override {
    screen_ = probe("S");
    launch(screen_);
    driver_.setBaseFolder(root_.path());
  }
  std::shared_ptr<Probe> screen_;
  ui::host::ScriptDriver driver_;
};

// Blank and comment-only lines succeed. Wrong word counts, non-numeric or negative numbers, a unit
// suffix and a dump without a path all return false, as do the other failing lines. Only the
// unknown-command message is checked on the console.
TEST_F(ScriptTest, RejectsUnknownCommandsAndBadArguments) {
  testing_support::ConsoleCapture console;
  const struct {
    const char* command;
    bool ok;
  } cases[] = {
      {"", true},          {"# nothing", true},  {"jump 1 2", false},      {"tap 10", false},
      {"tap x 2", false},  {"tap 1 2 3", false}, {"wait -1", false},       {"wait 2s", false},
      {"pan 0 0 1 1", false}, {"shake now", false}, {"alert-tap OK", false}, {"dump", false},
  };
  for (const auto& c : cases) EXPECT_EQ(driver_.run(c.command), c.ok) << c.command;
  EXPECT_TRUE(console.contains("unknown command"));
}

// Taps arrive in window points. (50,30) lies in the button spanning x 10..110 and y 10..50, and
// (60,150) lies in the panel spanning x 10..110 and y 100..200. (200,400) hits neither, so each
// counter ends at one.
TEST_F(ScriptTest, TapReachesButtonsAndTapRecognizers) {
  int buttonTaps = 0, recognizerTaps = 0;
  auto button = std::make_shared<ui::Button>(ui::Rect{10, 10, 100, 40});
  button->addTarget([&](ui::Control&) { ++buttonTaps; }, ui::ControlEventTouchUpInside);
  auto panel = std::make_shared<ui::View>(ui::Rect{10, 100, 100, 100});
  panel->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++recognizerTaps; }));
  screen_->view()->addSubview(button);
  screen_->view()->addSubview(panel);

  EXPECT_TRUE(driver_.run("tap 50 30"));
  EXPECT_TRUE(driver_.run("tap 60 150"));
  EXPECT_TRUE(driver_.run("tap 200 400"));  // on neither
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(recognizerTaps, 1);
}

// The pan goes from (50,300) to (250,300) over 0.5 seconds of the manual clock. In 1/60-second
// steps that is about 30 moves, hence 25 to 30 Changed callbacks. The final translation is the
// whole 200-point move in x.
TEST_F(ScriptTest, PanMovesInSixtiethsOfASecondOnTheClock) {
  auto panel = std::make_shared<ui::View>(ui::Rect{0, 200, 320, 200});
  int changes = 0;
  ui::Point translation;
  auto pan = std::make_shared<ui::PanGestureRecognizer>([&](ui::GestureRecognizer& recognizer) {
    auto& p = static_cast<ui::PanGestureRecognizer&>(recognizer);
    if (p.state() == ui::GestureState::Changed) ++changes;
    translation = p.translationInView(panel.get());
  });
  panel->addGestureRecognizer(pan);
  screen_->view()->addSubview(panel);

  const double start = clock_.now();
  EXPECT_TRUE(driver_.run("pan 50 300 250 300 0.5"));
  EXPECT_NEAR(clock_.now() - start, 0.5, 1e-6);
  EXPECT_GE(changes, 25);
  EXPECT_LE(changes, 30);
  EXPECT_NEAR(translation.x, 200, 1e-6);
  EXPECT_NEAR(translation.y, 0, 1e-6);
}

// wait advances the manual clock and fires the timers it passes. 1.9 seconds leaves the 2-second
// timer pending; another 0.1 reaches it.
TEST_F(ScriptTest, WaitAdvancesTheManualClock) {
  bool fired = false;
  platform::dispatch::after(2.0, [&] { fired = true; });
  EXPECT_TRUE(driver_.run("wait 1.9"));
  EXPECT_FALSE(fired);
  EXPECT_TRUE(driver_.run("wait 0.1"));
  EXPECT_TRUE(fired);
}

// Dump frames are in window points: the label at (10,20) inside the box at (5,5) appears at
// (15,25). Hidden views are left out, the hidden flag and alpha are recorded, and with no alert or
// HUD those keys are null.
TEST_F(ScriptTest, DumpDescribesTheVisibleTreeInWindowPoints) {
  auto box = std::make_shared<ui::View>(ui::Rect{5, 5, 200, 100});
  auto label = std::make_shared<ui::Label>(ui::Rect{10, 20, 100, 30});
  label->setText("Hello");
  label->setAlpha(0.5);
  auto hidden = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
  hidden->setHidden(true);
  box->addSubview(label);
  box->addSubview(hidden);
  screen_->view()->addSubview(box);

  ASSERT_TRUE(driver_.run("dump dumps/screen.json"));
  const auto dump = platform::fromJson(readText(root_.path() + "/dumps/screen.json"));
  ASSERT_TRUE(dump.has_value());
  const platform::Value& windows = (*dump)["windows"];
  ASSERT_EQ(windows.array()->size(), 1u);
  const platform::Value& window = windows.at(0);
  EXPECT_EQ(window["class"].stringOr(), "UIWindow");
  EXPECT_EQ(window["frame"], platform::Value(platform::Array{0, 0, 320, 568}));
  const platform::Value& rootView = window["subviews"].at(0);
  EXPECT_EQ(rootView["class"].stringOr(), "UIView");
  const platform::Value& boxEntry = rootView["subviews"].at(0);
  ASSERT_EQ(boxEntry["subviews"].array()->size(), 1u);  // the hidden view is left out
  const platform::Value& labelEntry = boxEntry["subviews"].at(0);
  EXPECT_EQ(labelEntry["class"].stringOr(), "UILabel");
  EXPECT_EQ(labelEntry["text"].stringOr(), "Hello");
  EXPECT_EQ(labelEntry["frame"], platform::Value(platform::Array{15, 25, 100, 30}));
  EXPECT_EQ(labelEntry["hidden"].boolean(), false);
  EXPECT_DOUBLE_EQ(labelEntry["alpha"].realOr(), 0.5);
  EXPECT_TRUE(labelEntry["subviews"].isArray());
  EXPECT_TRUE((*dump)["alert"].isNull());
  EXPECT_TRUE((*dump)["hud"].isNull());
}

// runPending lets the alert appear so dumpScreen sees it. The button passed on its own is listed
// first, then the others. alert-tap by title reaches the handler with index 0 once the clock has
// moved past the dismissal.
TEST_F(ScriptTest, DumpShowsTheAlertAndTheHud) {
  std::vector<int> tapped;
  ui::AlertView::showWithTitle("Not Support", "Sorry.", std::string("I Know"), {"More"},
                               [&](ui::AlertView&, int index) { tapped.push_back(index); });
  clock_.runPending();
  const platform::Value alert = ui::host::ScriptDriver::dumpScreen()["alert"];
  EXPECT_EQ(alert["title"].stringOr(), "Not Support");
  EXPECT_EQ(alert["message"].stringOr(), "Sorry.");
  EXPECT_EQ(alert["buttons"], platform::Value(platform::Array{"I Know", "More"}));

  EXPECT_TRUE(driver_.run("alert-tap \"I Know\""));
  clock_.advance(1);
  EXPECT_THAT(tapped, ElementsAre(0));
  EXPECT_TRUE(ui::host::ScriptDriver::dumpScreen()["alert"].isNull());

  // The HUD's entry holds its status text, the state "progress" and the fraction. After dismiss
  // and one second of clock it is gone from the dump.
  ui::ProgressHUD::showProgress(0.25, "Downloading", ui::ProgressHUD::MaskType::Gradient);
  clock_.runPending();
  const platform::Value hud = ui::host::ScriptDriver::dumpScreen()["hud"];
  EXPECT_EQ(hud["status"].stringOr(), "Downloading");
  EXPECT_EQ(hud["state"].stringOr(), "progress");
  EXPECT_DOUBLE_EQ(hud["progress"].realOr(), 0.25);
  ui::ProgressHUD::dismiss();
  clock_.advance(1);
  EXPECT_TRUE(ui::host::ScriptDriver::dumpScreen()["hud"].isNull());
}

// Screenshots are at scale 2, so the 320 by 568 point screen gives 640 by 1136 pixels. The middle
// pixel (320,568) is the root view's red background as opaque ARGB.
TEST_F(ScriptTest, ScreenshotWritesAPngOfTheScreenInPixels) {
  screen_->view()->setBackgroundColor(platform::Color::red());
  ASSERT_TRUE(driver_.run("screenshot shots/first.png"));
  const auto image = platform::Image::fromFile(root_.path() + "/shots/first.png");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 640);
  EXPECT_EQ(image->pixelHeight(), 1136);
  EXPECT_EQ(image->pixel(320, 568), 0xFFFF0000u);
}

TEST_F(ScriptTest, RunFileTakesNamesFromTheScriptFolderAndStopsAtTheFirstFailure) {
  testing_support::ConsoleCapture console;
  const std::string folder = root_.path() + "/scripts";
  testing_support::writeFile(folder + "/demo.txt",
                             "# a demo\n"
                             "\n"
                             "wait 0.5   # settle\r\n"
                             "screenshot before.png\n"
                             "fly away\n"
                             "screenshot after.png\n");
  const double start = clock_.now();
  ui::host::ScriptDriver driver;
  EXPECT_FALSE(driver.runFile(folder + "/demo.txt"));
  // Only the single wait moved the clock, by 0.5 seconds.
  EXPECT_NEAR(clock_.now() - start, 0.5, 1e-9);
  EXPECT_TRUE(std::filesystem::exists(folder + "/before.png"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/after.png"));
  EXPECT_TRUE(console.contains("line 5"));
  EXPECT_FALSE(driver.runFile(folder + "/missing.txt"));
}

}  // namespace
}  // namespace app_test
