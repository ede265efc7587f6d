/*
 * Checks the elements a rectangle path is built from and the bounds a path reports, including for
 * an empty path and for one whose points lie on both sides of zero.
 */
#include <gtest/gtest.h>

#include "platform/graphics/BezierPath.h"

namespace {

using platform::BezierPath;
using Type = BezierPath::ElementType;

TEST(BezierPathTest, ARectanglePathRunsClockwiseFromTheTopLeftAndCloses) {
  // The rect is origin then size, so its corners are (10,20), (40,20), (40,60) and (10,60).
  const BezierPath path = BezierPath::bezierPathWithRect({10, 20, 30, 40});
  EXPECT_EQ(path.elements(), (std::vector<BezierPath::Element>{{Type::MoveToPoint, {10, 20}},
                                                               {Type::AddLineToPoint, {40, 20}},
                                                               {Type::AddLineToPoint, {40, 60}},
                                                               {Type::AddLineToPoint, {10, 60}},
                                                               {Type::CloseSubpath, {}}}));
  EXPECT_EQ(path.bounds(), (platform::Rect{10, 20, 30, 40}));
}

TEST(BezierPathTest, AnEmptyPathStaysEmptyWhenClosed) {
  BezierPath path;
  path.closePath();
  EXPECT_TRUE(path.isEmpty());
  EXPECT_EQ(path.bounds(), platform::Rect{});
  path.moveToPoint({-5, 3});
  path.addLineToPoint({5, -3});
  // Points (-5,3) and (5,-3) span x from -5 to 5 and y from -3 to 3, giving origin (-5,-3) and
  // size 10 x 6.
  EXPECT_EQ(path.bounds(), (platform::Rect{-5, -3, 10, 6}));
}

}  // namespace
