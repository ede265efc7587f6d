#pragma once
// Nodes: the tree a sprite scene draws. A node is placed by its position (in its parent's
// coordinates, y pointing up) and turned by zRotation (radians, counter-clockwise) about that
// position; it draws its own content, then its children in child order, so a later child lies in
// front of an earlier one (insertChild:atIndex: chooses the place).
//
// A node owns its children; the parent is a non-owning back pointer, cleared when the parent goes
// or the child is removed. Actions run on a node are owned by it (see Action.h).
//
// Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/sprite/Action.h"

namespace sprite {

using platform::Color;
using platform::GraphicsContext;
using platform::Point;
using platform::Rect;
using platform::Size;

class Scene;

class Node : public std::enable_shared_from_this<Node> {
 public:
  // node: an empty node, which only groups its children.
  static std::shared_ptr<Node> node();
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Point position() const { return position_; }
  void setPosition(Point position) { position_ = position; }
  double zRotation() const { return zRotation_; }
  void setZRotation(double radians) { zRotation_ = radians; }
  // Multiplies down the tree; 0 draws nothing of the node and its children.
  double alpha() const { return alpha_; }
  void setAlpha(double alpha) { alpha_ = alpha; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // The tree.
  Node* parent() const { return parent_; }
  // The scene at the root of this node's tree, or nullptr.
  Scene* scene();
  const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
  void addChild(std::shared_ptr<Node> node);
  // Puts the node at that place among the children; an index beyond the end puts it last. A node
  // that has a parent leaves it first; a node cannot be put under itself or its descendants.
  void insertChild(std::shared_ptr<Node> node, std::size_t index);
  void removeFromParent();
  void removeAllChildren();

  // Actions. The completion runs once the action has ended, after the frame's actions have been
  // brought up to date; an action removed before it ends never calls it.
  void runAction(std::shared_ptr<Action> action, std::function<void()> completion = {});
  void removeAllActions();
  bool hasActions() const { return !actions_.empty(); }

  // The node's own content, drawn in its coordinates (origin at its position, y up, its rotation
  // applied) with the context's alpha set to the node's. The base draws nothing.
  virtual void drawContent(GraphicsContext& context) const;

  // A completion due at the end of a frame, with its node kept alive until it has run.
  struct FinishedAction {
    std::shared_ptr<Node> node;
    std::function<void()> completion;
  };
  // Brings the runs of this node and its descendants to `time` (dispatch clock seconds), adding
  // the completions of those that end to `finished`. Scene::processFrame calls it.
  void evaluateActions(double time, std::vector<FinishedAction>& finished);

 protected:
  virtual bool isScene() const { return false; }

 private:
  struct RunningAction {
    std::shared_ptr<Action> action;
    std::unique_ptr<Action::Run> run;
    double startTime = 0;
    std::function<void()> completion;
  };

  Point position_;
  double zRotation_ = 0;
  double alpha_ = 1;
  bool hidden_ = false;
  std::string name_;
  Node* parent_ = nullptr;  // not owned: our parent, which owns us
  std::vector<std::shared_ptr<Node>> children_;
  std::vector<RunningAction> actions_;
};

}  // namespace sprite
