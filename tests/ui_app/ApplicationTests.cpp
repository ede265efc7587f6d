// The application object: launch and life cycle, URLs, background tasks; the pasteboard and the
// analytics client.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "AppFixture.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Pasteboard.h"

namespace app_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A file that does not exist gives an empty list, since the stream fails and the loop never runs.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ApplicationTest : public AppTest {
 protected:
  // The observers are added in the constructor, before any test launches, so the launch
  // notifications are caught too. Their tokens are kept for the fixture's lifetime.
  ApplicationTest() {
    for (const char* name : {ui::ApplicationDidFinishLaunchingNotification, ui::ApplicationDidBecomeActiveNotification,
                             ui::ApplicationWillResignActiveNotification, ui::ApplicationDidEnterBackgroundNotification,
                             ui::ApplicationWillEnterForegroundNotification}) {
      observers_.emplace_back(platform::NotificationCenter::defaultCenter().addObserver(
          name, [this](const platform::Notification& n) { notifications_.push_back(n.name); }));
    }
  }
  Calls takeNotifications() {
    Calls taken = notifications_;
    notifications_.clear();
    return taken;
  }
  ui::Application& app() const { return ui::Application::shared(); }

  Calls notifications_;
  std::vector<platform::ObserverToken> observers_;
};

TEST_F(ApplicationTest, LaunchFinishesThenBecomesActive) {
  launch(probe("R"));
  EXPECT_EQ(app().delegate(), delegate_.get());
  // The application runs headless, so it has no display even while it is active.
  EXPECT_FALSE(app().hasDisplay());
  EXPECT_EQ(app().applicationState(), ui::ApplicationState::Active);
  EXPECT_THAT(delegate_->calls, ElementsAre("didFinishLaunching", "didBecomeActive"));
  EXPECT_THAT(takeNotifications(), ElementsAre(ui::ApplicationDidFinishLaunchingNotification,
                                               ui::ApplicationDidBecomeActiveNotification));
  EXPECT_EQ(ui::Window::keyWindow(), &window());
}

TEST_F(ApplicationTest, BackgroundAndForegroundPassThroughTheLifeCycle) {
  launch(probe("R"));
  delegate_->calls.clear();
  takeNotifications();

  app().enterBackground();
  // The second call changes nothing: only one pair of delegate calls and one pair of notifications
  // is recorded.
  app().enterBackground();  // already there
  EXPECT_EQ(app().applicationState(), ui::ApplicationState::Background);
  EXPECT_THAT(delegate_->calls, ElementsAre("willResignActive", "didEnterBackground"));
  EXPECT_THAT(takeNotifications(), ElementsAre(ui::ApplicationWillResignActiveNotification,
                                               ui::ApplicationDidEnterBackgroundNotification));
  delegate_->calls.clear();
  app().enterForeground();
  app().enterForeground();
  EXPECT_EQ(app().applicationState(), ui::ApplicationState::Active);
  EXPECT_THAT(delegate_->calls, ElementsAre("willEnterForeground", "didBecomeActive"));
  EXPECT_THAT(takeNotifications(), ElementsAre(ui::ApplicationWillEnterForegroundNotification,
                                               ui::ApplicationDidBecomeActiveNotification));
}

// A worked timeline: 1000 s while active expire nothing. After enterBackground, 599 s leave 1 s,
// and the 600th second fires the two tasks still open in the order they began. The ended task
// never fires.
TEST_F(ApplicationTest, BackgroundTasksExpireSixHundredSecondsAfterEnteringTheBackground) {
  launch(probe("R"));
  Calls expired;
  const auto early = app().beginBackgroundTask([&] { expired.push_back("early"); });
  ASSERT_NE(early, ui::Application::kInvalidBackgroundTask);
  clock_.advance(1000);  // active: time does not run out
  EXPECT_THAT(expired, IsEmpty());
  // While the app is active, the remaining time is reported as the largest double rather than as a
  // count.
  EXPECT_EQ(app().backgroundTimeRemaining(), std::numeric_limits<double>::max());

  app().enterBackground();
  const auto late = app().beginBackgroundTask([&] { expired.push_back("late"); });
  const auto ended = app().beginBackgroundTask([&] { expired.push_back("ended"); });
  EXPECT_NE(late, early);
  app().endBackgroundTask(ended);
  clock_.advance(599);
  EXPECT_THAT(expired, IsEmpty());
  EXPECT_NEAR(app().backgroundTimeRemaining(), 1, 1e-9);
  clock_.advance(1);
  EXPECT_THAT(expired, ElementsAre("early", "late"));
  EXPECT_EQ(app().backgroundTimeRemaining(), 0);
  // Once the time is up, no new task starts, even one with an empty handler.
  EXPECT_EQ(app().beginBackgroundTask({}), ui::Application::kInvalidBackgroundTask);
  clock_.advance(600);
  EXPECT_EQ(expired.size(), 2u);  // each handler once
}

TEST_F(ApplicationTest, ReturningToTheForegroundStopsTheBackgroundTime) {
  launch(probe("R"));
  bool expired = false;
  app().beginBackgroundTask([&] { expired = true; });
  app().enterBackground();
  clock_.advance(500);
  app().enterForeground();
  clock_.advance(1000);
  EXPECT_FALSE(expired);
  // The clock restarts from a full 600 s here, not from the 100 s that were left when the app
  // returned to the foreground after 500 s.
  app().enterBackground();  // a fresh 600 seconds
  clock_.advance(599);
  EXPECT_FALSE(expired);
  clock_.advance(1);
  EXPECT_TRUE(expired);
}

// Every URL is recorded, including the ones refused, since the expected list takes each case. The
// scheme test ignores letter case, as the "HTTP" case shows.
TEST_F(ApplicationTest, OpenedURLsAreRecordedOnTheDevice) {
  launch(probe("R"));
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"mailto:support@example.com?subject=Feedback&body=Please input your voice:", true},
      {"https://example.com/app", true},
      {"HTTP://example.com", true},
      {"tel:123", true},
      {"sms:123", true},
      {"cydia://package/x", false},
      {"no scheme", false},
  };
  std::vector<std::string> urls;
  for (const auto& c : cases) {
    EXPECT_EQ(app().canOpenURL(c.url), c.opens) << c.url;
    EXPECT_EQ(app().openURL(c.url), c.opens) << c.url;
    urls.emplace_back(c.url);
  }
  EXPECT_EQ(app().openedURLs(), urls);
  // root_ maps the device path into the temporary root, and the log has one URL per line.
  EXPECT_EQ(readLines(root_("/var/mobile/Library/Logs/openedURLs.log")), urls);
  // The reset clears the in-memory list; the log file is not checked after it.
  ui::Application::resetForTesting();
  EXPECT_THAT(app().openedURLs(), IsEmpty());
}

// An event logged before startWithAppKey is kept with an empty key, and the events keep their
// order.
TEST_F(ApplicationTest, AnalyticsEventsAreRecordedInOrderWithTheKey) {
  ui::Analytics::logEvent("early");
  ui::Analytics::setCrashReportEnabled(true);
  ui::Analytics::startWithAppKey("TESTKEY1234567890ABC");
  ui::Analytics::logEvent("0");
  // Event times come from the manual clock, so advancing two seconds here turns 1401624000 into
  // 1401624002 for the last event.
  clock_.advance(2);
  ui::Analytics::logEvent("3");

  EXPECT_TRUE(ui::Analytics::crashReportEnabled());
  const auto events = ui::Analytics::events();
  ASSERT_EQ(events.size(), 3u);
  const struct {
    const char* key;
    const char* event;
    double time;
  } expected[] = {{"", "early", 1401624000.0}, {"TESTKEY1234567890ABC", "0", 1401624000.0},
                  {"TESTKEY1234567890ABC", "3", 1401624002.0}};
  // The log holds one JSON object per line, with the same key, event and time as the in-memory
  // events.
  const auto lines = readLines(root_("/var/mobile/Library/Analytics/events.log"));
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].event);
    EXPECT_EQ(events[i].key, expected[i].key);
    EXPECT_EQ(events[i].event, expected[i].event);
    EXPECT_DOUBLE_EQ(events[i].time, expected[i].time);
    const auto record = platform::fromJson(lines[i]);
    ASSERT_TRUE(record.has_value()) << lines[i];
    EXPECT_EQ((*record)["key"].stringOr(), expected[i].key);
    EXPECT_EQ((*record)["event"].stringOr(), expected[i].event);
    EXPECT_DOUBLE_EQ((*record)["time"].realOr(), expected[i].time);
  }
}

// The pasteboard works without launching the application.
TEST_F(ApplicationTest, PasteboardIsMirroredOnTheDevice) {
  ui::Pasteboard& pasteboard = ui::Pasteboard::general();
  EXPECT_FALSE(pasteboard.string().has_value());
  pasteboard.setString("copied text");
  EXPECT_EQ(pasteboard.string(), "copied text");
  const std::string file = root_("/var/mobile/Library/Pasteboard/general.txt");
  EXPECT_EQ(readLines(file), std::vector<std::string>{"copied text"});
  // Clearing the string removes the mirror file rather than leaving an empty one.
  pasteboard.setString(std::nullopt);
  EXPECT_FALSE(pasteboard.string().has_value());
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace app_test
