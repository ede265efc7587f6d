// Scenes, nodes and the sprite view: the node tree, update once a frame, and tiny scenes drawn at
// scale 1 and read back pixel by pixel (y up from the bottom left, anchor points, z order by child
// index, rotation, textures the right way up, scale modes).

#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/sprite/Scene.h"
#include "platform/sprite/SpriteNode.h"
#include "platform/sprite/SpriteView.h"
#include "platform/ui/Window.h"

namespace {

using platform::Color;
using sprite::Node;
using sprite::Scene;
using sprite::SceneScaleMode;
using sprite::SpriteNode;
using sprite::SpriteView;
using sprite::Texture;
constexpr double kPi = std::numbers::pi;

// One letter a pixel: R, G, B, W (white), K (black), . (transparent), ? (anything else).
char letterOf(std::uint32_t argb) {
  // The pixel is ARGB with alpha in the top byte. For example, 0xffff0000 gives a = 255, r = 255,
  // g = b = 0, which reads as 'R'. The 8 and 247 margins allow for rounding; partly covered pixels
  // with alpha 8–246 read '?'.
  const int a = argb >> 24, r = argb >> 16 & 0xff, g = argb >> 8 & 0xff, b = argb & 0xff;
  if (a < 8) return '.';
  if (a < 247) return '?';
  auto high = [](int c) { return c > 247; };
  auto low = [](int c) { return c < 8; };
  if (high(r) && low(g) && low(b)) return 'R';
  if (low(r) && high(g) && low(b)) return 'G';
  if (low(r) && low(g) && high(b)) return 'B';
  if (high(r) && high(g) && high(b)) return 'W';
  if (low(r) && low(g) && low(b)) return 'K';
  return '?';
}

// Rows come out top first, so a scene's y = 0 appears in the last string.
std::vector<std::string> lettersOf(const platform::Image& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.pixelHeight(); ++y) {
    std::string row;
    for (int x = 0; x < image.pixelWidth(); ++x) row += letterOf(image.pixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

// With the default anchor {0, 0}, the position names the sprite's bottom left corner.
std::shared_ptr<SpriteNode> colourSprite(Color color, sprite::Size size, sprite::Point position,
                                         sprite::Point anchor = {0, 0}) {
  auto node = SpriteNode::spriteNodeWithColor(color, size);
  node->setPosition(position);
  node->setAnchorPoint(anchor);
  return node;
}

class SceneTest : public ::testing::Test {
 protected:
  // The application is set up before any view is made or drawn. The fixture's ManualClock supplies
  // the frame times; the first frame is at 0, as UpdateRunsOncePerFrame shows.
  SceneTest() { platform::gui::ensureApplication(); }

  // The scene presented in a view of `viewSize` points, drawn at scale 1.
  std::vector<std::string> draw(const std::shared_ptr<Scene>& scene, sprite::Size viewSize = {4, 4}) {
    // A fresh view is made on each call. At scale 1 one point is one pixel, so the default 4 × 4
    // view gives four strings of four letters.
    auto view = std::make_shared<SpriteView>(sprite::Rect({0, 0}, viewSize));
    view->presentScene(scene);
    return lettersOf(*ui::renderView(*view, 1));
  }
  // A blue background makes every uncovered pixel read 'B'.
  std::shared_ptr<Scene> blueScene(sprite::Size size = {4, 4}) {
    auto scene = Scene::sceneWithSize(size);
    scene->setBackgroundColor(Color::blue());
    return scene;
  }

  platform::dispatch::ManualClock clock;
};

// Inserting at 0 gives b, a; at 1 gives b, c, a; an index past the end appends, so the order ends
// b, c, a, d.
TEST_F(SceneTest, ChildrenKeepTheirPlacesAndParents) {
  auto scene = Scene::sceneWithSize({10, 10});
  EXPECT_EQ(scene->frame(), sprite::Rect(0, 0, 10, 10));
  auto a = Node::node(), b = Node::node(), c = Node::node(), d = Node::node();
  scene->addChild(a);
  scene->insertChild(b, 0);
  scene->insertChild(c, 1);
  scene->insertChild(d, 99);  // beyond the end: last
  EXPECT_EQ(scene->children(), (std::vector<std::shared_ptr<Node>>{b, c, a, d}));
  EXPECT_EQ(c->parent(), scene.get());
  EXPECT_EQ(c->scene(), scene.get());

  // A node that already has a parent leaves it when it is added elsewhere.
  a->addChild(c);  // moves
  EXPECT_EQ(scene->children(), (std::vector<std::shared_ptr<Node>>{b, a, d}));
  EXPECT_EQ(c->parent(), a.get());
  EXPECT_EQ(c->scene(), scene.get());
  // c is a's child, so making a a child of c would form a loop; a keeps its place under the scene.
  c->addChild(a);  // a cycle: refused
  EXPECT_EQ(a->parent(), scene.get());

  a->removeFromParent();
  EXPECT_EQ(a->parent(), nullptr);
  // c stays under a, but its scene becomes null because a has left the scene.
  EXPECT_EQ(c->scene(), nullptr);
  scene->removeAllChildren();
  EXPECT_TRUE(scene->children().empty());
  EXPECT_EQ(b->parent(), nullptr);
  // parent() is a raw pointer, compared with .get(). Once this reset destroys a, c must read null
  // rather than a stale address.
  a.reset();
  EXPECT_EQ(c->parent(), nullptr);  // cleared when the parent goes
}

// The scene runs an instant turn of 1. The update calls must see rotation 0 at the first frame and
// 1 at the next. This shows update runs before that frame's actions, and two draws at the same
// time make a single frame.
TEST_F(SceneTest, UpdateRunsOncePerFrameBeforeTheActions) {
  struct CountingScene : Scene {
    using Scene::Scene;
    void update(double time) override {
      times.push_back(time);
      rotationSeen.push_back(zRotation());
    }
    std::vector<double> times, rotationSeen;
  };
  auto scene = std::make_shared<CountingScene>(sprite::Size{4, 4});
  scene->runAction(sprite::Action::rotateByAngle(1, 0));
  auto view = std::make_shared<SpriteView>(sprite::Rect(0, 0, 4, 4));
  view->presentScene(scene);
  ui::renderView(*view, 1);
  ui::renderView(*view, 1);  // the same time: the same frame
  clock.advance(0.5);
  ui::renderView(*view, 1);
  EXPECT_EQ(scene->times, (std::vector<double>{0, 0.5}));
  EXPECT_EQ(scene->rotationSeen, (std::vector<double>{0, 1}));
}

// Presenting starts continuous animation on the view's layer. A second view takes the scene from
// the first, and destroying the presenting view clears scene->view().
TEST_F(SceneTest, ThePresentingViewRedrawsEveryFrameAndOneViewHoldsTheScene) {
  auto scene = Scene::sceneWithSize({4, 4});
  auto first = std::make_shared<SpriteView>(sprite::Rect(0, 0, 4, 4));
  auto second = std::make_shared<SpriteView>(sprite::Rect(0, 0, 4, 4));
  EXPECT_FALSE(first->layer().isContinuouslyAnimating());
  first->presentScene(scene);
  EXPECT_EQ(scene->view(), first.get());
  EXPECT_TRUE(first->layer().isContinuouslyAnimating());
  second->presentScene(scene);
  EXPECT_EQ(scene->view(), second.get());
  EXPECT_EQ(first->scene(), nullptr);
  second.reset();
  EXPECT_EQ(scene->view(), nullptr);
}

// A 2 × 2 red square in a 4 × 4 scene. Anchor (1, 1) at (2, 2) puts its top right corner there,
// giving the same picture as the first case. Anchor 0.5 centres it on (2, 2).
TEST_F(SceneTest, OriginIsTheBottomLeftAndTheAnchorPointLiesAtThePosition) {
  struct Case {
    sprite::Point position, anchor;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}, {"BBBB", "BBBB", "RRBB", "RRBB"}},
      {{2, 2}, {1, 1}, {"BBBB", "BBBB", "RRBB", "RRBB"}},
      {{2, 2}, {0.5, 0.5}, {"BBBB", "BRRB", "BRRB", "BBBB"}},
      {{2, 2}, {0, 0}, {"BBRR", "BBRR", "BBBB", "BBBB"}},
      {{4, 0}, {1, 0}, {"BBBB", "BBBB", "BBRR", "BBRR"}},
  };
  for (const Case& c : cases) {
    auto scene = blueScene();
    scene->addChild(colourSprite(Color::red(), {2, 2}, c.position, c.anchor));
    EXPECT_EQ(draw(scene), c.rows) << c.position.x << "," << c.position.y << " anchor " << c.anchor.x << "," << c.anchor.y;
  }
}

// Green at (1, 1) covers the overlap with red. White at index 0 covers only the background, so the
// corners turn W. Black at index 1 sits behind green and is hidden; at index 9 it is appended and
// shows at x 1, y 1, which is row 2 from the top.
TEST_F(SceneTest, LaterChildrenLieInFrontAndInsertChildChoosesThePlace) {
  auto scene = blueScene();
  scene->addChild(colourSprite(Color::red(), {3, 3}, {0, 0}));
  scene->addChild(colourSprite(Color::green(), {3, 3}, {1, 1}));
  EXPECT_EQ(draw(scene), (std::vector<std::string>{"BGGG", "RGGG", "RGGG", "RRRB"}));
  scene->insertChild(colourSprite(Color::white(), {4, 4}, {0, 0}), 0);  // behind both
  scene->insertChild(colourSprite(Color::black(), {1, 1}, {1, 1}), 1);  // behind green only
  EXPECT_EQ(draw(scene), (std::vector<std::string>{"WGGG", "RGGG", "RGGG", "RRRW"}));
  scene->insertChild(colourSprite(Color::black(), {1, 1}, {1, 1}), 9);  // in front
  EXPECT_EQ(draw(scene), (std::vector<std::string>{"WGGG", "RGGG", "RKGG", "RRRW"}));
}

// The bar covers x 2–4, y 2–3, which is row 1 from the top. Turned π/2 about (2, 2) it covers x
// 1–2, y 2–4, rows 0 and 1. Turned −π/2 it covers x 2–3, y 0–2, rows 2 and 3.
TEST_F(SceneTest, ZRotationTurnsCounterClockwiseAboutTheAnchorPoint) {
  auto scene = blueScene();
  auto bar = colourSprite(Color::red(), {2, 1}, {2, 2}, {0, 0});  // pointing right from the centre
  scene->addChild(bar);
  EXPECT_EQ(draw(scene), (std::vector<std::string>{"BBBB", "BBRR", "BBBB", "BBBB"}));
  bar->setZRotation(kPi / 2);  // now pointing up
  EXPECT_EQ(draw(scene), (std::vector<std::string>{"BRBB", "BRBB", "BBBB", "BBBB"}));
  bar->setZRotation(-kPi / 2);  // down
  EXPECT_EQ(draw(scene), (std::vector<std::string>{"BBBB", "BBBB", "BBRB", "BBRB"}));
}

// Turned by π, the child's square (0..1, 0..1) becomes (−1..0, −1..0) in the group. That lands at
// (1..2, 1..2) in the scene, shown in row 2, column 1. An alpha of 0 on the group hides the child
// as fully as setHidden does.
TEST_F(SceneTest, ChildrenFollowTheirParentsPlaceTurnAndAlpha) {
  auto scene = blueScene();
  auto group = Node::node();
  group->setPosition({2, 2});
  group->setZRotation(kPi);
  group->addChild(colourSprite(Color::red(), {1, 1}, {0, 0}));  // turned to the lower left of the centre
  scene->addChild(group);
  EXPECT_EQ(draw(scene), (std::vector<std::string>{"BBBB", "BBBB", "BRBB", "BBBB"}));
  group->setAlpha(0);
  EXPECT_EQ(draw(scene), (std::vector<std::string>{"BBBB", "BBBB", "BBBB", "BBBB"}));
  group->setAlpha(1);
  group->setHidden(true);
  EXPECT_EQ(draw(scene), (std::vector<std::string>{"BBBB", "BBBB", "BBBB", "BBBB"}));
}

// Centred on (1, 1), the 2 × 2 picture covers the scene's bottom left with red still at its top
// left. The empty texture at (3, 3) leaves the top right blue.
TEST_F(SceneTest, TexturesShowTheRightWayUpAndAnEmptyOneShowsNothing) {
  // Red top left, green top right, white bottom left, black bottom right.
  const std::uint32_t pixels[] = {0xffff0000, 0xff00ff00, 0xffffffff, 0xff000000};
  const auto texture = Texture::textureWithImage(platform::Image::fromArgb(2, 2, pixels));
  EXPECT_EQ(texture->size(), sprite::Size(2, 2));
  auto scene = blueScene();
  auto picture = SpriteNode::spriteNodeWithTexture(texture);
  picture->setPosition({1, 1});
  scene->addChild(picture);
  auto empty = SpriteNode::spriteNodeWithTexture(Texture::textureWithImage(nullptr), {2, 2});
  EXPECT_TRUE(empty->texture()->isEmpty());
  empty->setPosition({3, 3});
  scene->addChild(empty);
  EXPECT_EQ(draw(scene), (std::vector<std::string>{"BBBB", "BBBB", "RGBB", "WKBB"}));
}

// A 2 × 1 scene in a 4 × 4 view. Fill scales by 2 across and 4 up. AspectFit scales by min(2, 4) =
// 2 and centres a 4 × 2 band at y 1. AspectFill scales by 4 to 8 × 4 at x −2, so the red square
// spans x −2 to 2. ResizeFill draws unscaled from the bottom left.
TEST_F(SceneTest, ScaleModesPlaceTheSceneInTheView) {
  // A 2 x 1 scene with a red square on its left half, in a 4 x 4 view.
  struct Case {
    SceneScaleMode mode;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {SceneScaleMode::Fill, {"RRBB", "RRBB", "RRBB", "RRBB"}},
      {SceneScaleMode::AspectFit, {"BBBB", "RRBB", "RRBB", "BBBB"}},
      {SceneScaleMode::AspectFill, {"RRBB", "RRBB", "RRBB", "RRBB"}},
      {SceneScaleMode::ResizeFill, {"BBBB", "BBBB", "BBBB", "RBBB"}},
  };
  for (const Case& c : cases) {
    auto scene = blueScene({2, 1});
    scene->setScaleMode(c.mode);
    scene->addChild(colourSprite(Color::red(), {1, 1}, {0, 0}));
    EXPECT_EQ(draw(scene), c.rows) << static_cast<int>(c.mode);
  }
  // Aspect fill cuts off what overflows: a quarter-wide strip at the left edge lies outside.
  auto scene = blueScene({2, 1});
  scene->setScaleMode(SceneScaleMode::AspectFill);
  scene->addChild(colourSprite(Color::red(), {0.5, 1}, {0, 0}));
  EXPECT_EQ(draw(scene), (std::vector<std::string>{"BBBB", "BBBB", "BBBB", "BBBB"}));
  EXPECT_EQ(scene->rectInView({4, 4}), sprite::Rect(-2, 0, 8, 4));
  scene->setScaleMode(SceneScaleMode::AspectFit);
  EXPECT_EQ(scene->rectInView({4, 4}), sprite::Rect(0, 1, 4, 2));
}

// The window lays out its views from the top, so the 4 × 2 sprite view fills the top two rows
// while the scene inside keeps y up: red at scene (0, 0) shows in row 1. The white cover is added
// later, so it lies in front down the whole right column.
TEST_F(SceneTest, TheSceneIsDrawnAmongTheViewsOfTheWindow) {
  auto window = std::make_shared<ui::Window>(sprite::Rect(0, 0, 4, 4));
  window->setBackgroundColor(Color::black());
  auto view = std::make_shared<SpriteView>(sprite::Rect(0, 0, 4, 2));
  auto scene = blueScene({4, 2});
  scene->addChild(colourSprite(Color::red(), {1, 1}, {0, 0}));
  view->presentScene(scene);
  window->addSubview(view);
  auto cover = std::make_shared<ui::View>(sprite::Rect(3, 0, 1, 4));
  cover->setBackgroundColor(Color::white());
  window->addSubview(cover);
  EXPECT_EQ(lettersOf(*ui::renderView(*window, 1)), (std::vector<std::string>{"BBBW", "RBBW", "KKKW", "KKKW"}));
}

}  // namespace
