// The instruction prompt that the wallpaper screens show: "How To" with "Cancel" and "Get"; "Get"
// pushes the guide on the prompting screen's navigation controller.

#include "TapestraFixture.h"
#include "app/instru/InstructionPrompt.h"
#include "app/instru/TableViewController.h"
#include "platform/ui/AlertView.h"

namespace app_tests {
namespace {

// Index of the Settings tab. The prompting screen is pushed onto this tab's navigation stack, and
// each test checks that stack.
constexpr std::size_t kSettingsTab = 2;

class InstructionPromptTest : public TapestraTest {
 protected:
  // The test screen is pushed without animation on top of the tab's root, so the stack holds two
  // controllers before any prompt. The half-second advance lets work due in that time run before a
  // test starts.
  void SetUp() override {
    launch();
    tabs().setSelectedIndex(kSettingsTab);
    screen_ = std::make_shared<ui::ViewController>();
    navigation(kSettingsTab).pushViewController(screen_, false);
    clock_.advance(0.5);
  }
  // Kept as a shared pointer so the last test can drop its own reference with reset and leave the
  // prompt answering for a screen that is gone.
  std::shared_ptr<ui::ViewController> screen_;
  // Captures console output, so a test can tell which answer was logged.
  testing_support::ConsoleCapture console_;
};

TEST_F(InstructionPromptTest, AsksHowToWithCancelAndGet) {
  InstructionPrompt::showInstructionPrompt(*screen_);
  const auto alert = ui::AlertView::visibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "How To");
  EXPECT_EQ(alert->message(), "Do you want to get instructions for Tapestra?");
  ASSERT_EQ(alert->numberOfButtons(), 2);
  // Cancel is looked up through cancelButtonIndex and not a fixed index, so only Get's position,
  // 1, is pinned.
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "Cancel");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "Get");
}

TEST_F(InstructionPromptTest, CancelOnlyLogs) {
  InstructionPrompt::showInstructionPrompt(*screen_);
  // Presses the named button of the visible alert. The clock is then advanced so that handling
  // scheduled after the tap has run before the checks.
  run("alert-tap Cancel");
  clock_.advance(1);
  EXPECT_TRUE(console_.contains("Cancelled"));
  EXPECT_FALSE(console_.contains("Have a cold beer"));
  // The prompting screen is still on top: Cancel pushed nothing.
  EXPECT_EQ(navigation(kSettingsTab).viewControllers().back(), screen_);
}

TEST_F(InstructionPromptTest, GetPushesTheGuideOnThePromptingScreensNavigation) {
  InstructionPrompt::showInstructionPrompt(*screen_);
  run("alert-tap Get");
  clock_.advance(1);
  EXPECT_TRUE(console_.contains("Have a cold beer"));
  auto guide = std::dynamic_pointer_cast<TableViewController>(navigation(kSettingsTab).viewControllers().back());
  ASSERT_TRUE(guide);
  EXPECT_EQ(guide->contentFileName(), "newbies_list_12_en.xml");
  EXPECT_EQ(guide->navibarText(), "Q&A for Tapestra");
  // Three controllers: the root, the prompting screen and the guide. The guide therefore went onto
  // the prompting screen's own stack.
  EXPECT_EQ(navigation(kSettingsTab).viewControllers().size(), 3u);
}

TEST_F(InstructionPromptTest, AScreenGoneBeforeTheAnswerPushesNothing) {
  InstructionPrompt::showInstructionPrompt(*screen_);
  // The screen is popped and the test's reference dropped before Get is tapped. A count of 1
  // afterwards means only the root is left and the answer pushed nothing.
  navigation(kSettingsTab).popViewControllerAnimated(false);
  screen_.reset();
  clock_.advance(1);
  run("alert-tap Get");
  clock_.advance(1);
  EXPECT_EQ(navigation(kSettingsTab).viewControllers().size(), 1u);
}

}  // namespace
}  // namespace app_tests
