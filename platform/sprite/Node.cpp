/*
 * Keeps the node tree and each node's action runs. Children are held in child order by shared
 * pointers, each with a raw back pointer to its parent that insertChild sets and removal or the
 * parent's destructor clears. Runs are stamped with the dispatch clock at runAction;
 * evaluateActions advances them at each frame and gathers completions.
 */
#include "platform/sprite/Node.h"

#include <algorithm>

#include "platform/dispatch/Dispatch.h"
#include "platform/sprite/Scene.h"

namespace sprite {

std::shared_ptr<Node> Node::node() { return std::make_shared<Node>(); }

Node::Node() = default;

Node::~Node() {
  // A child kept alive by another owner must not keep pointing at this freed parent.
  for (auto& child : children_) child->parent_ = nullptr;
}

Scene* Node::scene() {
  Node* root = this;
  while (root->parent_) root = root->parent_;
  return root->isScene() ? static_cast<Scene*>(root) : nullptr;
}

void Node::addChild(std::shared_ptr<Node> node) { insertChild(std::move(node), children_.size()); }

void Node::insertChild(std::shared_ptr<Node> node, std::size_t index) {
  if (!node) return;
  for (const Node* up = this; up; up = up->parent_) {
    if (up == node.get()) return;  // would make a cycle
  }
  if (node->parent_) node->removeFromParent();
  index = std::min(index, children_.size());
  node->parent_ = this;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
}

void Node::removeFromParent() {
  Node* parent = parent_;
  if (!parent) return;
  auto& list = parent->children_;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& n) { return n.get() == this; });
  parent_ = nullptr;
  if (it == list.end()) return;
  const std::shared_ptr<Node> keep = std::move(*it);  // this node lives to the end of the call
  list.erase(it);
}

void Node::removeAllChildren() {
  const auto removed = std::move(children_);  // the children go after the list is empty
  children_.clear();
  for (const auto& child : removed) child->parent_ = nullptr;
}

void Node::runAction(std::shared_ptr<Action> action, std::function<void()> completion) {
  if (!action) return;
  auto run = action->start();
  actions_.push_back({std::move(action), std::move(run), platform::dispatch::now(), std::move(completion)});
}

void Node::removeAllActions() { actions_.clear(); }

void Node::drawContent(GraphicsContext&) const {}

void Node::evaluateActions(double time, std::vector<FinishedAction>& finished) {
  for (auto it = actions_.begin(); it != actions_.end();) {
    // A run started at 10 s and advanced at 12.5 s gets 2.5; a time before its start becomes 0.
    if (!it->run->advance(*this, std::max(0.0, time - it->startTime))) {
      ++it;
      continue;
    }
    // Locking the node keeps it alive until its completion has run, even if the completion removes
    // it.
    if (it->completion) finished.push_back({weak_from_this().lock(), std::move(it->completion)});
    it = actions_.erase(it);
  }
  // Descendants are advanced after the node's own runs, so every completion of the frame is
  // gathered before any is called.
  for (const auto& child : children_) child->evaluateActions(time, finished);
}

}  // namespace sprite
