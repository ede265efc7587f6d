// The Settings tab: its scroll view per screen mode, the two image buttons with their titles, and
// the feedback mail link that "Input Your Voice" opens.

#include "TapestraFixture.h"
#include "app/StoreSettingView/StoreSettingViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace app_tests {
namespace {

// Index of the Settings controller among the tab bar's controllers; the start-up tests find a
// StoreSettingViewController at this index.
constexpr std::size_t kSettingsTab = 2;

class SettingsScreenTest : public TapestraTest {
 protected:
  StoreSettingViewController& settings() const { return screen<StoreSettingViewController>(kSettingsTab); }

  // One direct subview of the scroll view, paired with the button and the label found among that
  // subview's own children.
  struct Row {
    ui::View* holder = nullptr;
    ui::Button* button = nullptr;
    ui::Label* label = nullptr;
  };
  // The rows of the scroll view: views holding a button and a title label.
  std::vector<Row> rows() const {
    // Only the holders' direct children are searched. If a holder has several buttons or labels,
    // the last one found is kept.
    std::vector<Row> found;
    for (const auto& view : settings().settingScrollView()->subviews()) {
      Row row{view.get()};
      for (const auto& part : view->subviews()) {
        if (auto* button = dynamic_cast<ui::Button*>(part.get())) row.button = button;
        if (auto* label = dynamic_cast<ui::Label*>(part.get())) row.label = label;
      }
      // Holders that lack a button or a label are dropped. The result keeps subview order, so
      // later tests can use index 0 for "Q&A For Tapestra" and index 1 for "Input Your Voice".
      if (row.button && row.label) found.push_back(row);
    }
    return found;
  }
};

struct ContentCase {
  Device device;
  ui::Rect frame;
  platform::Size content;
};
// gtest prints test parameters through PrintTo; this one prints only the device, so a failure
// names the screen mode.
void PrintTo(const ContentCase& c, std::ostream* os) { PrintTo(c.device, os); }

class SettingsContentTest : public SettingsScreenTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(SettingsContentTest, ScrollViewFillsTheScreenBelowTheBarAndBounces) {
  launch(GetParam().device);
  tabs().setSelectedIndex(kSettingsTab);
  const auto& scroll = settings().settingScrollView();
  ASSERT_TRUE(scroll);
  EXPECT_EQ(scroll->frame(), GetParam().frame);
  EXPECT_EQ(scroll->contentSize(), GetParam().content);
}

// Each content height is the frame height plus one: 503 + 1 = 504, and 415 + 1 = 416. The last two
// cases give the same two screen heights with the OS string "6.1.3"; there the frame starts at y
// 45 instead of 65 and is 20 points taller. The test names come from the index, "mode0" to
// "mode3".
INSTANTIATE_TEST_SUITE_P(ScreenModes, SettingsContentTest,
                         ::testing::Values(ContentCase{kFourInch, {0, 65, 320, 503}, {320, 504}},
                                           ContentCase{kThreeAndAHalfInch, {0, 65, 320, 415}, {320, 416}},
                                           ContentCase{{"iPhone5,1", "6.1.3", 568}, {0, 45, 320, 523}, {320, 524}},
                                           ContentCase{{"iPhone4,1", "6.1.3", 480}, {0, 45, 320, 435}, {320, 436}}),
                         [](const auto& param) { return "mode" + std::to_string(param.index); });

TEST_F(SettingsScreenTest, ShowsTwoImageButtonsWithTheirTitles) {
  launch();
  tabs().setSelectedIndex(kSettingsTab);
  EXPECT_EQ(settings().view()->backgroundColor(), platform::Color::white());
  const struct {
    ui::Rect frame;
    const char* image;
    const char* title;
  } expected[] = {
      {{15, 93, 290, 55}, "fivestarBackground.png", "Q&A For Tapestra"},
      {{15, 166, 290, 55}, "shareBackground.png", "Input Your Voice"},
  };
  // The rows are 55 points tall and start 73 points apart, at y 93 and y 166.
  const auto found = rows();
  ASSERT_EQ(found.size(), std::size(expected));
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(found[i].holder->frame(), expected[i].frame);
    EXPECT_EQ(found[i].holder->backgroundColor(), platform::Color::clear());
    // The button's frame equals its holder's bounds, so the button covers the whole row and the
    // label lies on top of it.
    EXPECT_EQ(found[i].button->frame(), found[i].holder->bounds());
    // Asserting first keeps the next line from dereferencing a missing image.
    ASSERT_TRUE(found[i].button->imageForState(ui::ControlStateNormal));
    EXPECT_EQ(found[i].button->imageForState(ui::ControlStateNormal)->resourceName(), expected[i].image);
    EXPECT_EQ(found[i].label->text(), expected[i].title);
    EXPECT_EQ(found[i].label->frame(), ui::Rect(23, 17, 260, 20));
    EXPECT_EQ(found[i].label->font().pointSize(), 15);
    EXPECT_EQ(found[i].label->textColor(), platform::Color::black());
  }
}

TEST_F(SettingsScreenTest, FeedbackLinkCarriesSubjectAndEscapedPrompt) {
  launch();
  const std::string mailbox = platform::Bundle::mainBundle()->setting("SupportMail");
  // The mailbox comes from the bundle's settings. Rejecting a space, %, <, > or a quote means the
  // mailbox needs no escaping, so the expected link can be built by plain joining; only the body's
  // spaces become %20.
  ASSERT_FALSE(mailbox.empty());
  ASSERT_EQ(mailbox.find_first_of(" %<>\""), std::string::npos) << mailbox;
  EXPECT_EQ(StoreSettingViewController::feedbackURL(),
            "mailto:" + mailbox + "?subject=Feedback&body=Please%20input%20your%20voice:");
}

TEST_F(SettingsScreenTest, TappingInputYourVoiceOpensTheMailLinkOnce) {
  launch();
  // tapTab goes through the fixture's touch path, unlike setSelectedIndex.
  tapTab(kSettingsTab);
  ASSERT_EQ(tabs().selectedIndex(), kSettingsTab);

  // A tap on the title reaches the button below it.
  const auto row = rows().at(1);
  // Converting to nullptr gives the title's rectangle in the top-level space, which is the space
  // in which tap() takes its point.
  const ui::Rect title = row.label->convertRectToView(row.label->bounds(), nullptr);
  tap(title.midX(), title.midY());
  // One second on the manual clock lets any work the tap scheduled run before the checks.
  clock_.advance(1);
  EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{StoreSettingViewController::feedbackURL()});
  // Each opened link is also written to this log under the fixture's root, one line per link,
  // ending in a newline.
  const auto log = platform::fs::readFile(root_("/var/mobile/Library/Logs/openedURLs.log"));
  ASSERT_TRUE(log);
  EXPECT_EQ(std::string(log->begin(), log->end()), StoreSettingViewController::feedbackURL() + "\n");

  // The guide's button opens no link and keeps the tab bar.
  const auto guide = rows().at(0);
  // Row 0's button is tapped directly. The check below expects the list of opened links to stay at
  // the one entry from the first tap.
  const ui::Rect button = guide.button->convertRectToView(guide.button->bounds(), nullptr);
  tap(button.midX(), button.midY());
  clock_.advance(1);
  EXPECT_EQ(ui::Application::shared().openedURLs().size(), 1u);
  EXPECT_FALSE(tabs().tabBarHidden());
}

}  // namespace
}  // namespace app_tests
