// The view tree and the layer tree: order, tags, back pointers, hooks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

using ui::Layer;
using ui::View;

// Returns the view as a shared pointer, the form the subview calls in these tests receive, with a
// tag that later assertions use to tell the views apart.
std::shared_ptr<View> tagged(int tag) {
  auto view = std::make_shared<View>();
  view->setTag(tag);
  return view;
}

// Walks the subviews from index 0 upward. Index 0 is the back, as the sendSubviewToBack case below
// shows, so the result reads from back to front.
std::vector<int> tags(const View& view) {
  std::vector<int> result;
  for (const auto& subview : view.subviews()) result.push_back(subview->tag());
  return result;
}

// The order of the sublayers, written as tags of their views ("-" for a free layer).
std::string layerOrder(const View& view) {
  std::string result;
  for (const auto& layer : view.layer().sublayers()) {
    // Every tag in these tests is a single digit, so the string stays unambiguous: views 1 and 2
    // with a free layer between them read "1-2".
    result += layer->view() ? std::to_string(layer->view()->tag()) : "-";
  }
  return result;
}

// The parent holds three subviews. Indices 4 and 1000 lie past the end and give the same result as
// index 3, so the view is appended. Each case also checks that the layer list follows the subview
// list.
TEST(ViewTree, InsertSubviewAtIndexTable) {
  struct Case {
    std::size_t index;
    std::vector<int> expected;
  } cases[] = {
      {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {3, {1, 2, 3, 9}}, {4, {1, 2, 3, 9}}, {1000, {1, 2, 3, 9}},
  };
  for (const auto& c : cases) {
    View parent;
    for (int tag : {1, 2, 3}) parent.addSubview(tagged(tag));
    parent.insertSubview(tagged(9), c.index);
    EXPECT_EQ(tags(parent), c.expected) << "index " << c.index;
    // No free layers are added in this test, so the expected layer string is just the expected
    // tags joined together: {1, 9, 2, 3} becomes "1923".
    EXPECT_EQ(layerOrder(parent), [&] {
      std::string s;
      for (int t : c.expected) s += std::to_string(t);
      return s;
    }()) << "index " << c.index;
  }
}

// Insertion indices count subviews only, not raw sublayers. A layer added without a view therefore
// keeps its slot between the layers of its neighbouring views.
TEST(ViewTree, FreeSublayersStayBetweenSubviews) {
  View parent;
  parent.addSubview(tagged(1));
  parent.layer().addSublayer(std::make_shared<Layer>());
  parent.addSubview(tagged(2));
  ASSERT_EQ(layerOrder(parent), "1-2");

  // Index 1 is the second subview: the new view goes below its layer, above the free one.
  parent.insertSubview(tagged(3), 1);
  EXPECT_EQ(tags(parent), (std::vector<int>{1, 3, 2}));
  // Index 1 among the subviews {1, 2} is view 2. View 3's layer goes directly below view 2's
  // layer, which leaves the free layer under it: "1-32".
  EXPECT_EQ(layerOrder(parent), "1-32");

  // A free layer put on top with an index beyond the end; a view added later goes above it.
  parent.layer().insertSublayer(std::make_shared<Layer>(), 99);
  EXPECT_EQ(layerOrder(parent), "1-32-");
  // Index 99 is past the three subviews {1, 3, 2}, so view 4 is appended. Its layer lands on top
  // of every sublayer, including the free one just placed there.
  parent.insertSubview(tagged(4), 99);
  EXPECT_EQ(layerOrder(parent), "1-32-4");
  EXPECT_EQ(tags(parent), (std::vector<int>{1, 3, 2, 4}));

  // Sending a view to the back puts its layer below every sublayer, free ones included: "41-32-".
  // Bringing view 1 to the front then puts its layer above the trailing free layer: "4-32-1".
  parent.sendSubviewToBack(parent.viewWithTag(4));
  EXPECT_EQ(layerOrder(parent), "41-32-");
  parent.bringSubviewToFront(parent.viewWithTag(1));
  EXPECT_EQ(layerOrder(parent), "4-32-1");
  EXPECT_EQ(tags(parent), (std::vector<int>{4, 3, 2, 1}));
}

TEST(ViewTree, ReorderWithinTheSameSuperview) {
  View parent;
  for (int tag : {1, 2, 3}) parent.addSubview(tagged(tag));
  // Copies the shared pointer so that `first` still names the same view after its position
  // changes.
  auto first = parent.subviews()[0];
  parent.insertSubview(first, 2);  // counted once the view has left its place
  // With view 1 taken out the list is {2, 3}. Index 2 is the end of that list, so view 1 is
  // appended rather than placed before view 3.
  EXPECT_EQ(tags(parent), (std::vector<int>{2, 3, 1}));
  parent.insertSubviewBelow(first, parent.viewWithTag(2));
  EXPECT_EQ(tags(parent), (std::vector<int>{1, 2, 3}));
  parent.insertSubviewAbove(first, parent.viewWithTag(3));
  EXPECT_EQ(tags(parent), (std::vector<int>{2, 3, 1}));
  // Calling addSubview with a view the parent already holds moves it to the front. Here view 2
  // goes from index 0 to the end, giving {3, 1, 2}.
  parent.addSubview(parent.subviews()[0]);
  EXPECT_EQ(tags(parent), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(layerOrder(parent), "312");
}

// Adding the child to b detaches it from a in both trees, and both back pointers then point into
// b.
TEST(ViewTree, MovingToAnotherSuperviewLeavesTheOldOne) {
  View a, b;
  auto child = tagged(5);
  a.addSubview(child);
  b.addSubview(child);
  EXPECT_TRUE(a.subviews().empty());
  EXPECT_TRUE(a.layer().sublayers().empty());
  EXPECT_EQ(child->superview(), &b);
  EXPECT_EQ(child->layer().superlayer(), &b.layer());
}

TEST(ViewTree, NoCycles) {
  auto parent = std::make_shared<View>();
  auto child = std::make_shared<View>();
  parent->addSubview(child);
  // Adding an ancestor under its own descendant, or a view under itself, leaves the tree
  // unchanged. The parent keeps exactly its one child.
  child->addSubview(parent);
  parent->addSubview(parent);
  EXPECT_EQ(parent->superview(), nullptr);
  EXPECT_TRUE(child->subviews().empty());
  EXPECT_EQ(parent->subviews().size(), 1u);
}

TEST(ViewTree, ViewWithTagSearchesDepthFirstInOrder) {
  View root;
  root.setTag(1);
  auto a = tagged(2), b = tagged(3), deep = tagged(7), late = tagged(7);
  root.addSubview(a);
  root.addSubview(b);
  a->addSubview(deep);
  b->addSubview(late);
  // The receiver's own tag is checked first. After that each subview's whole subtree is searched
  // before the next subview is tried.
  EXPECT_EQ(root.viewWithTag(1), &root);
  EXPECT_EQ(root.viewWithTag(7), deep.get());  // a's subtree comes before b
  EXPECT_EQ(b->viewWithTag(7), late.get());
  EXPECT_EQ(root.viewWithTag(42), nullptr);
}

TEST(ViewTree, RemoveFromSuperviewClearsBackPointers) {
  View parent;
  auto child = tagged(1);
  parent.addSubview(child);
  child->removeFromSuperview();
  EXPECT_EQ(child->superview(), nullptr);
  EXPECT_EQ(child->layer().superlayer(), nullptr);
  EXPECT_TRUE(parent.subviews().empty());
  EXPECT_TRUE(parent.layer().sublayers().empty());
  child->removeFromSuperview();  // twice is harmless
}

// The parent is destroyed when this block ends. The child view, its layer and the free layer are
// all left with null back pointers, while the child layer's link to its own view is kept.
TEST(ViewTree, DestroyedParentsClearBackPointers) {
  auto child = tagged(1);
  auto freeLayer = std::make_shared<Layer>();
  {
    auto parent = std::make_shared<View>();
    parent->addSubview(child);
    parent->layer().addSublayer(freeLayer);
  }
  EXPECT_EQ(child->superview(), nullptr);
  EXPECT_EQ(child->layer().superlayer(), nullptr);
  EXPECT_EQ(freeLayer->superlayer(), nullptr);
  EXPECT_EQ(child->layer().view(), child.get());
}

TEST(LayerTree, InsertionAndRemoval) {
  auto root = std::make_shared<Layer>();
  auto a = std::make_shared<Layer>(), b = std::make_shared<Layer>(), c = std::make_shared<Layer>();
  a->setName("a"), b->setName("b"), c->setName("c");
  root->addSublayer(a);
  // Index 10 is past the end, so b is appended ("ab"). c is then placed below a ("cab"). Later c
  // is moved to directly above b ("abc").
  root->insertSublayer(b, 10);
  root->insertSublayerBelow(c, a.get());
  auto names = [&] {
    std::string s;
    for (const auto& l : root->sublayers()) s += l->name();
    return s;
  };
  EXPECT_EQ(names(), "cab");
  root->insertSublayerAbove(c, b.get());
  EXPECT_EQ(names(), "abc");
  b->removeFromSuperlayer();
  EXPECT_EQ(names(), "ac");
  EXPECT_EQ(b->superlayer(), nullptr);
  a->addSublayer(root);  // a cycle is refused
  EXPECT_EQ(root->superlayer(), nullptr);
}

// An unknown key path makes setValueForKeyPath return false and writes one console line that names
// the path.
TEST(LayerTree, UnknownKeyPathIsReported) {
  testing_support::ConsoleCapture console;
  Layer layer;
  EXPECT_FALSE(layer.setValueForKeyPath("emitterCells.fire.birthRate", platform::Value(3.0)));
  EXPECT_TRUE(console.contains("setValue:forKeyPath: unknown key path emitterCells.fire.birthRate"));
}

// Records the hooks of the tree in order.
class HookView : public View {
 public:
  // `log` is borrowed, not owned. note() writes through it on every hook, so the vector must
  // outlive the view.
  HookView(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  // Each pointer argument is reduced to "view"/"nil" or "window"/"nil", so the log can be compared
  // as plain strings.
  void willMoveToSuperview(View* s) override { note("willMoveToSuperview", s ? "view" : "nil"); }
  void didMoveToSuperview() override { note("didMoveToSuperview", ""); }
  void willMoveToWindow(ui::Window* w) override { note("willMoveToWindow", w ? "window" : "nil"); }
  void didMoveToWindow() override { note("didMoveToWindow", ""); }
  void didAddSubview(View*) override { note("didAddSubview", ""); }
  void willRemoveSubview(View*) override { note("willRemoveSubview", ""); }

 private:
  // Entries look like "child.willMoveToWindow(window)". When the argument is empty the parentheses
  // are left out, as in "child.didMoveToSuperview".
  void note(const std::string& hook, const std::string& arg) {
    log_->push_back(name_ + "." + hook + (arg.empty() ? "" : "(" + arg + ")"));
  }
  std::string name_;
  std::vector<std::string>* log_;
};

TEST(ViewTree, HooksComeInThePlatformsOrder) {
  std::vector<std::string> log;
  auto window = std::make_shared<ui::Window>(platform::Rect{0, 0, 100, 100});
  auto parent = std::make_shared<HookView>("parent", &log);
  window->addSubview(parent);
  auto child = std::make_shared<HookView>("child", &log);
  auto grandchild = std::make_shared<HookView>("grandchild", &log);
  // The grandchild is attached while the child is off-window. Its window hooks therefore arrive
  // only through the child's later move, and the log is cleared to drop the setup hooks.
  child->addSubview(grandchild);
  log.clear();

  parent->addSubview(child);
  // The will-window hooks run down the whole subtree before any did-window hook. The did-superview
  // hook follows them, and the new parent's didAddSubview comes last.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "child.willMoveToSuperview(view)", "child.willMoveToWindow(window)",
                     "grandchild.willMoveToWindow(window)", "child.didMoveToWindow", "grandchild.didMoveToWindow",
                     "child.didMoveToSuperview", "parent.didAddSubview"}));
  log.clear();

  child->removeFromSuperview();
  // On removal the parent's willRemoveSubview fires first. The child's hooks then mirror the ones
  // for insertion, with nil arguments.
  EXPECT_EQ(log, (std::vector<std::string>{"parent.willRemoveSubview", "child.willMoveToSuperview(nil)",
                                           "child.willMoveToWindow(nil)", "grandchild.willMoveToWindow(nil)",
                                           "child.didMoveToWindow", "grandchild.didMoveToWindow",
                                           "child.didMoveToSuperview"}));
  log.clear();

  // Off-window moves send no window hooks.
  View loose;
  loose.addSubview(child);
  EXPECT_EQ(log, (std::vector<std::string>{"child.willMoveToSuperview(view)", "child.didMoveToSuperview"}));
  EXPECT_EQ(child->window(), nullptr);
  EXPECT_EQ(grandchild->window(), nullptr);
  // Moving the child back under a view that is in the window sets the window for the whole
  // subtree, grandchild included.
  parent->addSubview(child);
  EXPECT_EQ(grandchild->window(), window.get());
}

TEST(ViewTree, DescribeAddsTheTagOnlyWhenSet) {
  View view;
  platform::Dictionary plain;
  // A view whose tag was never set writes no keys at all. Once a tag is set, describe adds it
  // under "tag".
  view.describe(plain);
  EXPECT_TRUE(plain.empty());
  view.setTag(12);
  platform::Dictionary tagged;
  view.describe(tagged);
  ASSERT_NE(tagged.find("tag"), nullptr);
  EXPECT_EQ(*tagged.find("tag"), platform::Value(12));
}

}  // namespace
