/*
 * Keeps name-filtered observers in a vector guarded by one mutex, each reachable by a numeric
 * token. post copies the matching observers out and then calls them without the lock held.
 * ObserverToken ties a token's removal to a scope.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = new NotificationCenter;  // lives as long as the process
  return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Observer observer) {
  std::lock_guard lock(mutex_);
  const Token token = next_++;
  // Each observer is held by a shared pointer so that post's snapshot keeps it alive even if it is
  // removed while running.
  entries_.push_back(Entry{token, std::move(name), std::make_shared<Observer>(std::move(observer))});
  return token;
}

void NotificationCenter::removeObserver(Token token) {
  std::shared_ptr<Observer> removed;  // released outside the lock: its captures may post or remove
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; });
    if (it == entries_.end()) return;
    removed = std::move(it->observer);
    entries_.erase(it);
  }
}

void NotificationCenter::post(std::string_view name, const void* object, Value userInfo) {
  const Notification notification{std::string(name), object, std::move(userInfo)};
  // Matching entries are snapshotted, so observers added during this post are not called by it.
  std::vector<std::pair<Token, std::shared_ptr<Observer>>> targets;
  {
    std::lock_guard lock(mutex_);
    for (const Entry& entry : entries_)
      if (entry.name.empty() || entry.name == name) targets.emplace_back(entry.token, entry.observer);
  }
  // Observers run outside the lock; one removed by an earlier observer of this post is skipped.
  for (const auto& [token, observer] : targets) {
    {
      // Checks the token again under the lock just before the call, because removal may happen
      // between snapshot and call.
      std::lock_guard lock(mutex_);
      const bool present =
          std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; });
      if (!present) continue;
    }
    (*observer)(notification);
  }
}

// Removes this token's own observer before taking over the other's; the source is left with token
// 0, so its destructor removes nothing.
ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
  if (this != &other) {
    reset();
    token_ = other.token_;
    center_ = other.center_;
    other.token_ = 0;
  }
  return *this;
}

// Token 0 means no observer: the center starts numbering at 1.
void ObserverToken::reset() {
  if (token_ != 0 && center_) center_->removeObserver(token_);
  token_ = 0;
}

}  // namespace platform
