#pragma once
// The page control: a row of dots, one a page, the current one brighter. A tap on the left or
// right half moves one page back or forward and sends ValueChanged.

#include <cstddef>
#include <optional>

#include "platform/ui/Control.h"

namespace ui {

class PageControl : public Control {
 public:
  static constexpr double kDotDiameter = 7;
  static constexpr double kDotSpacing = 9;  // between two dots

  explicit PageControl(Rect frame = {});

  std::size_t numberOfPages() const { return numberOfPages_; }
  void setNumberOfPages(std::size_t pages);
  // Kept below numberOfPages.
  std::size_t currentPage() const { return currentPage_; }
  void setCurrentPage(std::size_t page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides);
  Color pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
  void setPageIndicatorTintColor(Color color);
  Color currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }
  void setCurrentPageIndicatorTintColor(Color color);

  // The size the dots of a page count take.
  static Size sizeForNumberOfPages(std::size_t pages);
  // The dot of a page, in the control's bounds.
  Rect rectForDot(std::size_t page) const;
  // Whether the dots are drawn now (not with hidesForSinglePage and one page or none).
  bool drawsDots() const;

  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, Rect rect) override;
  void endTrackingWithTouch(const Touch* touch, const Event* event) override;
  std::string className() const override { return "UIPageControl"; }

 private:
  std::size_t numberOfPages_ = 0;
  std::size_t currentPage_ = 0;
  bool hidesForSinglePage_ = false;
  Color pageIndicatorTintColor_ = Color::withWhite(1, 0.3);
  Color currentPageIndicatorTintColor_ = Color::white();
};

}  // namespace ui
