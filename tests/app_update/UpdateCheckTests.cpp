// The update check at start-up against the catalogue service: the request with the device
// parameters, notices of kind 1 once per period on the manual clock, notices of other kinds at
// every launch, the link of the second button, and an answer that reports a failure.

#include <gtest/gtest.h>

#include "UpdateFixture.h"
#include "platform/foundation/Json.h"

namespace update_tests {
namespace {

// The query the fixture's default profile yields, with its keys in alphabetical order. The comma
// of the model is percent-encoded; sc is the screen in pixels, where 320 x 568 points at scale 2
// give {640}*{1136}; sy joins the system name and version with no separator.
const std::string kParametersOfTheProfile = std::string("ag=appstore&am=wifi&cu=7001&idfa=") + kAdvertising +
                                            "&idfv=" + kVendor +
                                            "&mo=iPhone6%2C1&sc=%7B640%7D%2A%7B1136%7D&sy=iPhone%20OS7.1&ve=1.1.0";

// A notice of the kind with a period of 7 days; texts percent-encoded as the server sends them.
std::string noticeOfKind(int kind, bool withState = true) {
  // With withState false the "State" object is left out entirely. The texts are decoded before
  // display, so "Update%20%21" appears as "Update !".
  return std::string("{") + (withState ? R"("State":{"Code":0},)" : "") + R"("Contents":{"Update":)" +
         std::to_string(kind) +
         R"(,"period":7,"url":"http://tapestra.invalid/update","title":"New%20Tapestra",)"
         R"("Description":"Version%201.2%20brings%20%E2%9C%A8%20sparkles","Cancel":"Not%20now","Done":"Update%20%21"}})";
}

using UpdateCheck = UpdateTest;

TEST_F(UpdateCheck, RequestCarriesTheDeviceParameters) {
  const std::string answer = R"({"State":{"Code":0},"Contents":{"Update":0}})";
  writeNotice(answer);
  launch();
  const std::string target = "/Kelto/updateTapestra.php?" + kParametersOfTheProfile;
  ASSERT_EQ(service_.requests().size(), 1u);
  EXPECT_EQ(service_.requests().back(), target);
  // The request line must be second to last: exactly one line, the answer's, is logged after it.
  EXPECT_EQ(lines_.end() - std::find(lines_.begin(), lines_.end(), "urlStr: " + service_.baseURL() + target), 2)
      << "the request line, then the answer's";
  // The expected line goes through a parse and re-serialisation round trip, so the key order and
  // spacing of the literal do not matter.
  EXPECT_EQ(answerLines_, std::vector<std::string>{"JSON: " + *platform::toJson(*platform::fromJson(answer))});
  EXPECT_EQ(notice(), nullptr);

  // Removing the vendor identifier drops the idfv parameter entirely, and a "wwan" network status
  // is reported as am=other.
  useProfile({{"VendorIdentifier", nullptr}, {"NetworkStatus", "wwan"}});
  launch();
  EXPECT_EQ(service_.requests().back(),
            std::string("/Kelto/updateTapestra.php?ag=appstore&am=other&cu=7001&idfa=") + kAdvertising +
                "&mo=iPhone6%2C1&sc=%7B640%7D%2A%7B1136%7D&sy=iPhone%20OS7.1&ve=1.1.0");
}

// Showing a kind-1 notice writes the current wall time to "lastupdate"; the notice is shown again
// only once 7 days have passed since then.
TEST_F(UpdateCheck, PeriodicNoticeShowsOncePerPeriod) {
  writeNotice(noticeOfKind(1));
  launch();
  auto alert = notice();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->tag(), 154);
  EXPECT_EQ(alert->title(), "New Tapestra");
  EXPECT_EQ(alert->message(), "Version 1.2 brings \u2728 sparkles");
  EXPECT_EQ(buttons(*alert), (std::vector<std::string>{"Not now", "Update !"}));
  EXPECT_EQ(lastUpdate(), platform::Value(kWallStart));
  // The first button of a kind-1 notice carries the Cancel text; it closes the notice without
  // opening any link.
  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Not now"));
  EXPECT_EQ(notice(), nullptr);
  EXPECT_TRUE(ui::Application::shared().openedURLs().empty());

  const struct {
    double advance;
    bool shown;
  } launches[] = {{0, false}, {86400, false}, {6 * 86400 - 1, false}, {1, true}, {1, false}};
  double elapsed = 0;
  double shownAt = 0;
  for (const auto& next : launches) {
    clock_.advance(next.advance);
    elapsed += next.advance;
    SCOPED_TRACE(elapsed);
    launch();
    EXPECT_EQ(notice() != nullptr, next.shown);
    if (next.shown) shownAt = elapsed;
    EXPECT_EQ(lastUpdate(), platform::Value(kWallStart + shownAt));
  }
  EXPECT_EQ(shownAt, 7 * 86400);
}

TEST_F(UpdateCheck, SecondButtonOpensTheLink) {
  writeNotice(noticeOfKind(1));
  launch();
  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Update !"));
  EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"http://tapestra.invalid/update"});
  EXPECT_EQ(notice(), nullptr);
}

// Kinds other than 1 ignore the period: two launches only 10 s apart both show the notice.
TEST_F(UpdateCheck, OtherKindsShowAtEveryLaunch) {
  const struct {
    int kind;
    bool withState;
    std::vector<std::string> buttons;
    bool firstButtonOpensTheLink;  // the only button, "Done", opens it; of two, the first closes
  } cases[] = {
      {2, true, {"Update !"}, true},
      {2, false, {"Update !"}, true},  // an answer without "State" is a success
      {3, true, {"Not now", "Update !"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    writeNotice(noticeOfKind(c.kind, c.withState));
    for (int launchNumber = 0; launchNumber < 2; ++launchNumber) {
      clock_.advance(10);
      launch();
      auto alert = notice();
      ASSERT_TRUE(alert);
      EXPECT_EQ(buttons(*alert), c.buttons);
      // Advancing the clock 10 s before each launch makes every expected wall time distinct, so
      // this proves "lastupdate" is rewritten at every showing.
      EXPECT_EQ(lastUpdate(), platform::Value(platform::dispatch::wallNow()));
      // Counting before the tap separates this tap's effect from links opened by earlier cases and
      // launches.
      const std::size_t openedBefore = ui::Application::shared().openedURLs().size();
      ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert(c.buttons.front()));
      EXPECT_EQ(notice(), nullptr);
      const auto& opened = ui::Application::shared().openedURLs();
      if (c.firstButtonOpensTheLink) {
        ASSERT_EQ(opened.size(), openedBefore + 1);
        EXPECT_EQ(opened.back(), "http://tapestra.invalid/update");
      } else {
        EXPECT_EQ(opened.size(), openedBefore);
      }
    }
  }
}

// A nonzero State Code is a failure. The answer is logged as usual, then errorMsg as a second
// "Error: " line, and nothing is shown or recorded.
TEST_F(UpdateCheck, FailureCodeShowsNothing) {
  platform::UserDefaults::standard().setObject("lastupdate", 1000.0);
  writeNotice(R"({"State":{"Code":7},"errorMsg":"catalogue closed","Contents":{"Update":2,"title":"T","Done":"OK"}})");
  launch();
  EXPECT_EQ(notice(), nullptr);
  ASSERT_EQ(answerLines_.size(), 2u);
  EXPECT_EQ(answerLines_[0].rfind("JSON: ", 0), 0u);
  EXPECT_EQ(answerLines_[1], "Error: catalogue closed");
  EXPECT_EQ(lastUpdate(), platform::Value(1000.0));
}

}  // namespace
}  // namespace update_tests
