// Answers the update check cannot use: each shows nothing, leaves one line and "lastupdate" as it
// was; a server that never answers ends in the time-out while the application stays usable.

#include <gtest/gtest.h>

#include "UpdateFixture.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/host/ScriptDriver.h"

namespace update_tests {
namespace {

// One answer the update check must reject: the name that becomes the test's suffix, the body the
// catalogue service serves, and the prefix the single logged line must start with.
struct BadAnswer {
  const char* name;
  const char* body;
  const char* line;  // how the one line begins
};

// Every answer would be a notice to show if it were well formed ("lastupdate" is long past).
const BadAnswer kBadAnswers[] = {
    {"NotJson", "<html>Update available</html>", "Error: "},
    {"JsonScalar", "2", "Error: "},
    {"JsonArray", R"([{"Contents":{"Update":2}}])", "JSON: "},
    {"StateNotAnObject", R"({"State":"ok","Contents":{"Update":2,"title":"T","Done":"OK"}})", "JSON: "},
    {"CodeNotANumber", R"({"State":{"Code":"0"},"Contents":{"Update":2,"title":"T","Done":"OK"}})", "JSON: "},
    {"ContentsNotAnObject", R"({"State":{"Code":0},"Contents":[2]})", "JSON: "},
    {"UpdateAsText", R"({"Contents":{"Update":"2","title":"T","Done":"OK"}})", "JSON: "},
    {"UpdateAsObject", R"({"Contents":{"Update":{"kind":2},"title":"T","Done":"OK"}})", "JSON: "},
    {"PeriodMissing", R"({"Contents":{"Update":1,"title":"T","Cancel":"No","Done":"OK"}})", "JSON: "},
    {"PeriodAsText", R"({"Contents":{"Update":1,"period":"7","title":"T","Cancel":"No","Done":"OK"}})", "JSON: "},
    {"TitleBadEscape", R"({"Contents":{"Update":2,"title":"50%25%2","Done":"OK"}})", "JSON: "},
    {"DoneNotUtf8", R"({"Contents":{"Update":2,"title":"T","Done":"%C3%28"}})", "JSON: "},
    {"TitleNotText", R"({"Contents":{"Update":2,"title":12,"Done":"OK"}})", "JSON: "},
    {"UrlNotText", R"({"Contents":{"Update":2,"url":["http://x"],"title":"T","Done":"OK"}})", "JSON: "},
};

class BadAnswers : public UpdateTest, public ::testing::WithParamInterface<BadAnswer> {};

// With "lastupdate" at 1000, a well-formed notice would be due, so an empty screen here proves
// rejection. Bodies that are no JSON object log an "Error: " line; the others are logged as a
// "JSON: " line and then dropped with no second line.
TEST_P(BadAnswers, ShowNothingLeaveOneLineAndKeepLastUpdate) {
  platform::UserDefaults::standard().setObject("lastupdate", 1000.0);
  writeNotice(GetParam().body);
  launch();
  EXPECT_EQ(notice(), nullptr);
  ASSERT_EQ(answerLines_.size(), 1u) << ::testing::PrintToString(answerLines_);
  // rfind starting at position 0 can only match there, so this checks that the line begins with
  // the expected prefix.
  EXPECT_EQ(answerLines_[0].rfind(GetParam().line, 0), 0u) << answerLines_[0];
  EXPECT_EQ(lastUpdate(), platform::Value(1000.0));
}

// Each case's name becomes the test's suffix, e.g.
// UpdateCheck/BadAnswers.ShowNothingLeaveOneLineAndKeepLastUpdate/NotJson.
INSTANTIATE_TEST_SUITE_P(UpdateCheck, BadAnswers, ::testing::ValuesIn(kBadAnswers),
                         [](const auto& test) { return std::string(test.param.name); });

// launch() is not used because it waits for an answer. A silent listener only yields one after the
// manual clock passes the time-out, so the application is started by hand, with the console
// captured before the start.
TEST_F(UpdateTest, SilentServerTimesOutAndTheAppStaysUsable) {
  network_tests::SilentListener silent;
  // A fresh mirrored bundle replaces the one the fixture pointed at its own catalogue service.
  useCatalogue(silent.baseURL());
  testing_support::ConsoleCapture console;
  ui::Application::resetForTesting();
  delegate_ = std::make_shared<QLXAppDelegate>();
  ui::Application::launchForTesting(delegate_);
  clock_.runPending();

  ui::host::ScriptDriver driver;
  // At 29 seconds nothing follows the request line, so the time-out has not fired early.
  ASSERT_TRUE(driver.run("wait 29"));
  EXPECT_TRUE(linesAfterRequest(console.lines()).empty());
  clock_.advance(1);  // 30 seconds without data
  // The failure reaches the log through the main run loop, so the loop is run until the line
  // appears.
  ASSERT_TRUE(platform::dispatch::RunLoop::main().runUntil(
      [&] { return !linesAfterRequest(console.lines()).empty(); }, 20));
  const auto after = linesAfterRequest(console.lines());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0].find("Error: Error Domain=NSURLErrorDomain Code=-1001"), std::string::npos) << after[0];
  EXPECT_EQ(notice(), nullptr);

  // Tapping the centre of the third tab's item must select it, which shows the interface still
  // answers after the failed check.
  auto& tabs = *delegate_->tabRootViewController();
  const ui::Rect item = tabs.item(2).convertRectToView(tabs.item(2).bounds(), nullptr);
  ASSERT_TRUE(driver.run(platform::format("tap %g %g", item.midX(), item.midY())));
  EXPECT_EQ(tabs.selectedIndex(), 2u);
}

TEST_F(UpdateTest, NobodyListeningShowsNothing) {
  // A port with nothing listening makes the connection fail at once. One error line follows, and
  // "lastupdate", never set in this test, stays null.
  useCatalogue("http://127.0.0.1:" + std::to_string(network_tests::closedPort()));
  launch();
  EXPECT_EQ(notice(), nullptr);
  ASSERT_EQ(answerLines_.size(), 1u);
  EXPECT_NE(answerLines_[0].find("Error: Error Domain=NSURLErrorDomain Code=-1004"), std::string::npos);
  EXPECT_EQ(lastUpdate(), platform::Value());
}

}  // namespace
}  // namespace update_tests
