/*
 * Exercises the pull-to-refresh strip above a table and the infinite-scrolling strip below it.
 * RefreshTest adds a 320x480 table with 1000 points of content to the app window. observe records
 * every state a strip announces into states, and handled counts handler runs. Drags move on the
 * manual clock, so the strips see finger movement step by step. settle then gives one second of
 * clock time before offsets and insets are checked.
 */
#include "FacilitiesFixture.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/facilities/InfiniteScrollingView.h"
#include "platform/ui/facilities/PullToRefreshView.h"

namespace facilities_test {
namespace {

using State = ui::ScrollExtensionView::State;

class RefreshTest : public FacilitiesTest {
 protected:
  void SetUp() override {
    FacilitiesTest::SetUp();
    table = std::make_shared<ui::TableView>(Rect{0, 0, 320, 480});
    table->setContentSize({320, 1000});
    app->addSubview(table);
  }
  template <class Strip>
  void observe(Strip& strip) {
    // The observer receives the state as an int, so the expected lists compare State values as
    // ints.
    strip.addStateObserver([this](int state) { states.push_back(state); });
  }
  void settle() { clock.advance(1.0); }

  std::shared_ptr<ui::TableView> table;
  std::vector<int> states;
  int handled = 0;
};

TEST_F(RefreshTest, PullingPastTheStripAndLettingGoLoads) {
  auto strip = ui::addPullToRefreshWithActionHandler(*table, [this] { ++handled; });
  ASSERT_EQ(ui::pullToRefreshView(*table), strip);
  // The strip is 60 points tall and sits just above the content at y -60, across the full width.
  EXPECT_EQ(strip->frame(), (Rect{0, -60, 320, 60}));
  observe(*strip);

  // A 200-point drag pulls the content 100 points, past the 60-point strip, so it triggers.
  // Release moves it to Loading, which runs the handler once and sets a 60-point top inset.
  drag({160, 100}, {160, 300});  // the content follows at half speed beyond the top: 100 points
  EXPECT_EQ(states, (std::vector<int>{State::Triggered, State::Loading}));
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(table->contentInset().top, 60);
  settle();
  EXPECT_EQ(table->contentOffset().y, -60);  // the strip stays in view while loading
  EXPECT_TRUE(strip->activityIndicatorView().isAnimating());

  // Stopping returns the state to Stopped, removes the inset and scrolls back to 0. The handler is
  // not run again.
  strip->stopAnimating();
  settle();
  EXPECT_EQ(states.back(), State::Stopped);
  EXPECT_EQ(table->contentInset().top, 0);
  EXPECT_EQ(table->contentOffset().y, 0);
  EXPECT_FALSE(strip->activityIndicatorView().isAnimating());
  EXPECT_EQ(handled, 1);
}

// Finger distances halve beyond the top. In "short pull" 80 points of finger give 40 of content,
// under the 60 needed. In "pulled past and back" the pull reaches 100 and triggers, then returns
// to 20, which reports Stopped before release. "pushed up" scrolls into the content and reports
// nothing. In no case does the handler run.
TEST_F(RefreshTest, PullsThatDoNotReachTheThresholdOnRelease) {
  struct Case {
    const char* name;
    std::vector<Point> path;  // finger positions after the start at (160, 100)
    std::vector<int> states;
  };
  const Case cases[] = {
      {"short pull", {{160, 180}}, {}},
      {"pulled past and back", {{160, 300}, {160, 140}}, {State::Triggered, State::Stopped}},
      {"pushed up", {{160, 20}}, {}},
  };
  auto strip = ui::addPullToRefreshWithActionHandler(*table, [this] { ++handled; });
  observe(*strip);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    states.clear();
    Point from{160, 100};
    app->sendTouchBegan(2, from);
    for (const Point to : c.path) {
      // Each leg of the path is split into ten moves, each 1/60 s apart.
      for (int i = 1; i <= 10; ++i) {
        clock.advance(1.0 / 60);
        app->sendTouchMoved(2, {to.x, from.y + (to.y - from.y) * i / 10});
      }
      from = to;
    }
    app->sendTouchEnded(2, from);
    settle();
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(strip->state(), State::Stopped);
    // The offset is reset without animation so that each case starts at the top.
    table->setContentOffset({0, 0}, false);
  }
}

TEST_F(RefreshTest, CustomViewsShowPerState) {
  auto strip = ui::addPullToRefreshWithActionHandler(*table, [] {});
  auto pulling = std::make_shared<ui::View>(Rect{0, 0, 30, 30});
  auto loading = std::make_shared<ui::View>(Rect{0, 0, 40, 40});
  // All sets the view for every state; Stopped and Loading are then set on their own, and
  // Triggered still answers pulling from All.
  strip->setCustomView(pulling, State::All);
  strip->setCustomView(pulling, State::Stopped);
  strip->setCustomView(loading, State::Loading);
  EXPECT_EQ(strip->customViewForState(State::Triggered), pulling.get());

  EXPECT_EQ(pulling->superview(), strip.get());
  // The custom view is added to the strip and centred in it.
  EXPECT_EQ(pulling->center(), strip->bounds().center());
  drag({160, 100}, {160, 300});
  ASSERT_EQ(strip->state(), State::Loading);
  EXPECT_EQ(loading->superview(), strip.get());
  EXPECT_EQ(pulling->superview(), nullptr);
  // The loading view replaces the pulling one, and the built-in indicator stays still.
  EXPECT_FALSE(strip->activityIndicatorView().isAnimating());  // the custom view instead
  strip->stopAnimating();
  EXPECT_EQ(pulling->superview(), strip.get());
  EXPECT_EQ(loading->superview(), nullptr);
}

TEST_F(RefreshTest, TriggerRunsTheHandlerAndObserversCanLeave) {
  auto strip = ui::addPullToRefreshWithActionHandler(*table, [this] { ++handled; });
  const int id = strip->addStateObserver([this](int state) { states.push_back(state); });
  // Triggering from code goes through Triggered and Loading just as a drag does, running the
  // handler once.
  ui::triggerPullToRefresh(*table);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(states, (std::vector<int>{State::Triggered, State::Loading}));
  strip->removeStateObserver(id);
  strip->stopAnimating();
  // Once removed, the observer gets nothing, so states keeps its two entries. startAnimating
  // enters Loading without running the handler.
  strip->startAnimating();  // loading shown by the owner: no handler
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(states.size(), 2u);
  EXPECT_EQ(strip->state(), State::Loading);
}

TEST_F(RefreshTest, DraggingToTheBottomLoadsMoreWhileEnabled) {
  auto strip = ui::addInfiniteScrollingWithActionHandler(*table, [this] { ++handled; });
  observe(*strip);
  // Infinite scrolling adds a 60-point bottom inset and places its strip at the content's bottom
  // edge, y 1000.
  EXPECT_EQ(table->contentInset().bottom, 60);
  EXPECT_EQ(strip->frame(), (Rect{0, 1000, 320, 60}));

  table->setContentOffset({0, 500});
  // Inside the content the offset follows the finger one to one: 500 + 150 = 650.
  drag({160, 400}, {160, 250});  // offset 650, beyond the bottom edge at 520
  EXPECT_EQ(states, (std::vector<int>{State::Triggered, State::Loading}));
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(strip->activityIndicatorView().isAnimating());

  table->setContentSize({320, 1600});  // the new rows
  strip->stopAnimating();
  EXPECT_EQ(strip->state(), State::Stopped);
  // After the content grows, stopping moves the strip to the new bottom at 1600.
  EXPECT_EQ(strip->frame().minY(), 1600);

  // Turning it off hides the strip and removes the inset. A later drag from 1100 to 1300 passes
  // the bottom edge at 1600 - 480 = 1120, yet it neither triggers nor runs the handler.
  ui::setShowsInfiniteScrolling(*table, false);
  EXPECT_FALSE(ui::showsInfiniteScrolling(*table));
  EXPECT_TRUE(strip->isHidden());
  EXPECT_EQ(table->contentInset().bottom, 0);
  settle();
  table->setContentOffset({0, 1100});
  drag({160, 400}, {160, 200});
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(strip->state(), State::Stopped);
}

}  // namespace
}  // namespace facilities_test
