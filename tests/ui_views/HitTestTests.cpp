// Hit testing: what takes a touch at a point.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/View.h"

namespace {

using platform::AffineTransform;
using platform::Point;
using platform::Rect;
using ui::View;

// The back view covers 10…60 in root coordinates. The front view covers 40…90 and is added after
// back, so it is hit first where the two overlap. The inner view sits at front's origin and covers
// 40…60. SetUp can be called again to rebuild this tree.
class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::make_shared<View>(Rect{0, 0, 100, 100});
    back = std::make_shared<View>(Rect{10, 10, 50, 50});
    front = std::make_shared<View>(Rect{40, 40, 50, 50});
    inner = std::make_shared<View>(Rect{0, 0, 20, 20});
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(inner);
  }
  std::shared_ptr<View> root, back, front, inner;
};

// At (45, 45), back, front and inner all contain the point; front is above back and inner is the
// deepest, so inner wins. At (150, 5) the point is outside root, so nothing is hit.
TEST_F(HitTest, FrontmostDeepestViewWins) {
  EXPECT_EQ(root->hitTest({20, 20}, nullptr), back.get());
  EXPECT_EQ(root->hitTest({45, 45}, nullptr), inner.get()) << "front and its subview cover back";
  EXPECT_EQ(root->hitTest({70, 70}, nullptr), front.get());
  EXPECT_EQ(root->hitTest({95, 5}, nullptr), root.get());
  EXPECT_EQ(root->hitTest({150, 5}, nullptr), nullptr);
}

TEST_F(HitTest, HiddenTransparentAndDisabledViewsAreSkipped) {
  struct Case {
    const char* name;
    void (*change)(View&);
  } cases[] = {
      {"hidden", [](View& v) { v.setHidden(true); }},
      {"alpha below 0.01", [](View& v) { v.setAlpha(0.005); }},
      {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }},
  };
  for (const auto& c : cases) {
    // Each case changes front, so the whole tree is rebuilt first.
    SetUp();
    c.change(*front);
    // Neither front nor its subview takes the point; the view below does.
    EXPECT_EQ(root->hitTest({45, 45}, nullptr), back.get()) << c.name;
    EXPECT_EQ(root->hitTest({70, 70}, nullptr), root.get()) << c.name;
  }
  SetUp();
  // 0.02 is above the cut-off that the case list names (below 0.01), so the view still takes
  // touches.
  front->setAlpha(0.02);
  EXPECT_EQ(root->hitTest({70, 70}, nullptr), front.get()) << "faint but not transparent";
}

TEST_F(HitTest, SubviewsOutsideTheirSuperviewAreNotHit) {
  // The outside view would cover 70…90 in root coordinates, but hit testing checks back's own
  // 10…60 first and never reaches it.
  auto outside = std::make_shared<View>(Rect{60, 60, 20, 20});  // beyond back's 50x50
  back->addSubview(outside);
  EXPECT_EQ(root->hitTest({75, 75}, nullptr), front.get());
  front->removeFromSuperview();
  EXPECT_EQ(root->hitTest({75, 75}, nullptr), root.get());
}

TEST_F(HitTest, TransformsAreRespected) {
  // Front's centre is (65, 65); halving its 50 points about that centre gives 52.5…77.5, and
  // inner's 0…20 maps to 52.5…62.5.
  front->setTransform(AffineTransform::scale(0.5, 0.5));  // now covers 52.5...77.5
  EXPECT_EQ(root->hitTest({45, 45}, nullptr), back.get());
  EXPECT_EQ(root->hitTest({55, 55}, nullptr), inner.get()) << "inner's 20 points are 10 on screen";
  EXPECT_EQ(root->hitTest({70, 70}, nullptr), front.get());
  EXPECT_EQ(root->hitTest({80, 80}, nullptr), root.get());

  // Shifted 30 to the left, front covers x 10…60, so inner covers x 10…30 and y 40…60.
  front->setTransform(AffineTransform::translation(-30, 0));
  EXPECT_EQ(root->hitTest({15, 45}, nullptr), inner.get());
}

TEST_F(HitTest, ScrolledBoundsMoveTheContent) {
  // A bounds origin of y 10 moves front's content up by 10, so (45, 55) lies below inner but still
  // inside front.
  front->setBounds({0, 10, 50, 50});  // inner now shows at 40...60, 30...50
  EXPECT_EQ(root->hitTest({45, 45}, nullptr), inner.get());
  EXPECT_EQ(root->hitTest({45, 55}, nullptr), front.get());
}

}  // namespace
