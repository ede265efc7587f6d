// The page control and the lazily paging scroll view.

#include <gtest/gtest.h>

#include <vector>

#include "ControlsFixture.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/facilities/LazyPagingScrollView.h"

namespace {

using ui::LazyPagingScrollView;
using ui::PageControl;
using ui::Rect;

// Sets up a 320x19 page control with five pages in the fixture's window, so taps at window points
// reach it.
class PageControlTest : public controls_test::WindowTest {
 protected:
  PageControlTest() {
    dots->setNumberOfPages(5);
    window->addSubview(dots);
  }
  std::shared_ptr<PageControl> dots = std::make_shared<PageControl>(Rect{0, 0, 320, 19});
};

TEST_F(PageControlTest, DotsAreCentredAndTheCurrentPageIsKeptInRange) {
  // The row of dots is centred on the control's middle x, 320 / 2 = 160. It is 5 dot diameters
  // plus 4 gaps wide, so dot 0 starts half that width left of 160. Its mid y of 9.5 is half the
  // height of 19.
  const double width = 5 * PageControl::kDotDiameter + 4 * PageControl::kDotSpacing;
  EXPECT_DOUBLE_EQ(dots->rectForDot(0).minX(), 160 - width / 2);
  EXPECT_DOUBLE_EQ(dots->rectForDot(4).maxX(), 160 + width / 2);
  EXPECT_DOUBLE_EQ(dots->rectForDot(2).midY(), 9.5);
  // Asking for page 9 with five pages clamps to the last page, 4. Cutting the count to two pages
  // then pulls the current page down to 1.
  dots->setCurrentPage(9);
  EXPECT_EQ(dots->currentPage(), 4u);
  dots->setNumberOfPages(2);
  EXPECT_EQ(dots->currentPage(), 1u);
  EXPECT_EQ(dots->className(), "UIPageControl");
}

TEST_F(PageControlTest, HidesForASinglePageOnlyWhenAsked) {
  struct Case {
    std::size_t pages;
    bool hides, draws;
  };
  // One page hides only when hidesForSinglePage is on. Two pages draw either way. Zero pages never
  // draw.
  const Case cases[] = {{1, true, false}, {1, false, true}, {2, true, true}, {0, false, false}};
  for (const Case& c : cases) {
    dots->setNumberOfPages(c.pages);
    dots->setHidesForSinglePage(c.hides);
    EXPECT_EQ(dots->drawsDots(), c.draws) << c.pages << " pages, hides " << c.hides;
  }
}

TEST_F(PageControlTest, TapsOnEitherSideTurnOnePage) {
  int changes = 0;
  dots->addTarget([&changes](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
  // A tap right of the dots' centre at x 160 moves one page forward, and a tap left of it moves
  // one page back.
  tap({300, 10});
  EXPECT_EQ(dots->currentPage(), 1u);
  tap({20, 10});
  tap({20, 10});  // already on the first page: no change
  EXPECT_EQ(dots->currentPage(), 0u);
  EXPECT_EQ(changes, 2);
}

// Records, in order, each page the lazy scroll view reports as its new current page.
struct PageRecorder : ui::LazyPagingScrollViewDelegate {
  std::vector<std::size_t> pages;
  void lazyScrollViewCurrentPageChanged(LazyPagingScrollView&, std::size_t page) override { pages.push_back(page); }
};

class LazyPagingTest : public controls_test::WindowTest {
 protected:
  LazyPagingTest() {
    paging->setControlDelegate(&recorder);
    window->addSubview(paging);
    // The data source logs every page it is asked for and returns null for page 3, so that page
    // never loads. It builds each page's controller once and then hands back the same one, so
    // tests can check that view again after the page unloads.
    paging->setDataSource([this](std::size_t page) -> std::shared_ptr<ui::ViewController> {
      asked.push_back(page);
      if (page == 3) return nullptr;  // a page left empty
      if (!controllers[page]) controllers[page] = std::make_shared<ui::ViewController>();
      return controllers[page];
    });
    // Right after this constructor the first test expects pages 0 and 1 already loaded.
    paging->setNumberOfPages(5);
  }

  std::vector<std::size_t> loaded() const {
    std::vector<std::size_t> pages;
    for (const auto& [page, controller] : paging->loadedPages()) pages.push_back(page);
    return pages;
  }

  PageRecorder recorder;
  std::vector<std::size_t> asked;
  // Holds one controller slot per page, indexed by page number, for the five pages set above.
  std::shared_ptr<ui::ViewController> controllers[5];
  std::shared_ptr<LazyPagingScrollView> paging = std::make_shared<LazyPagingScrollView>(Rect{0, 0, 320, 459});
};

TEST_F(LazyPagingTest, LoadsTheCurrentPageAndItsNeighboursOnly) {
  EXPECT_EQ(loaded(), (std::vector<std::size_t>{0, 1}));
  // The content is 5 pages x 320 = 1600 wide, and page 1's view sits at x 320 as a subview of the
  // paging view.
  EXPECT_EQ(paging->contentSize(), (ui::Size{1600, 459}));
  EXPECT_EQ(controllers[1]->view()->frame(), (Rect{320, 0, 320, 459}));
  EXPECT_EQ(controllers[1]->view()->superview(), paging.get());

  paging->setPage(2, false);
  // Page 2's neighbours are 1 and 3, but page 3 is empty. Page 0 falls out of range and its view
  // leaves the paging view.
  EXPECT_EQ(loaded(), (std::vector<std::size_t>{1, 2}));  // page 3 is empty
  EXPECT_EQ(controllers[0]->view()->superview(), nullptr);
  paging->setPage(4, false);
  // Page 4 is last and its only neighbour, 3, is empty. The delegate heard each page that was set:
  // 2, then 4.
  EXPECT_EQ(loaded(), (std::vector<std::size_t>{4}));
  EXPECT_EQ(recorder.pages, (std::vector<std::size_t>{2, 4}));
  EXPECT_EQ(paging->visiblePageIndex(), 4u);
}

TEST_F(LazyPagingTest, MoveByPagesStopsAtTheEndsAndAnimatesOnTheClock) {
  struct Case {
    long by;
    std::size_t page;
  };
  // Each move starts from the page the last case reached. 0+3 gives 3, 3+3 is held at 4, 4−10 is
  // held at 0, and 0+1 gives 1. After 0.5 s the offset is page × 320.
  const Case cases[] = {{3, 3}, {3, 4}, {-10, 0}, {1, 1}};
  for (const Case& c : cases) {
    paging->moveByPages(c.by, true);
    clock.advance(0.5);
    EXPECT_EQ(paging->currentPage(), c.page) << c.by;
    EXPECT_DOUBLE_EQ(paging->contentOffset().x, 320.0 * c.page) << c.by;
  }
}

TEST_F(LazyPagingTest, SwipesTurnPagesAndTellTheDelegate) {
  // A 200-point drag to the left turns to page 1. That loads page 1's neighbours 0 and 2.
  drag({250, 200}, {50, 200});
  clock.advance(0.5);
  EXPECT_EQ(paging->currentPage(), 1u);
  EXPECT_EQ(recorder.pages, (std::vector<std::size_t>{1}));
  EXPECT_EQ(loaded(), (std::vector<std::size_t>{0, 1, 2}));
  // The visible page changes as the middle of the view crosses into the next page.
  paging->setContentOffset({480, 0});
  EXPECT_EQ(paging->visiblePageIndex(), 2u);
  paging->setContentOffset({479, 0});
  EXPECT_EQ(paging->visiblePageIndex(), 1u);
}

}  // namespace
