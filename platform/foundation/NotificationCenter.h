#pragma once
// Notifications by name. Observers run synchronously on the thread that posts, in the order they
// were added. Thread-safe; an observer may remove itself (or others) while being called.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

struct Notification {
  std::string name;
  const void* object = nullptr;  // the sender, not owned
  Value userInfo;
};

class NotificationCenter {
 public:
  using Observer = std::function<void(const Notification&)>;
  using Token = std::uint64_t;

  static NotificationCenter& defaultCenter();

  // Observes one name (an empty name observes all).
  Token addObserver(std::string name, Observer observer);
  void removeObserver(Token token);
  void post(std::string_view name, const void* object = nullptr, Value userInfo = {});

 private:
  struct Entry {
    Token token;
    std::string name;
    std::shared_ptr<Observer> observer;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
  Token next_ = 1;
};

// Removes its observer when it goes out of scope.
class ObserverToken {
 public:
  ObserverToken() = default;
  explicit ObserverToken(NotificationCenter::Token token, NotificationCenter* center = &NotificationCenter::defaultCenter())
      : token_(token), center_(center) {}
  ObserverToken(ObserverToken&& other) noexcept : token_(other.token_), center_(other.center_) { other.token_ = 0; }
  ObserverToken& operator=(ObserverToken&& other) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;
  ~ObserverToken() { reset(); }
  void reset();

 private:
  NotificationCenter::Token token_ = 0;
  NotificationCenter* center_ = nullptr;
};

}  // namespace platform
