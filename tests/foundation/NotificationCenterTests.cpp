/*
 * Tests NotificationCenter: delivery by name, with an empty name receiving every post; the order
 * of delivery; the passing of object and userInfo; removal and addition inside a running post; the
 * scoped ObserverToken; and concurrent posting while observers change. The fixture's record() adds
 * an observer that appends "label:name" to calls_.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/NotificationCenter.h"

using platform::Notification;
using platform::NotificationCenter;

namespace {

class NotificationCenterTest : public testing::Test {
 protected:
  NotificationCenter::Token record(const std::string& name, const std::string& label) {
    return center_.addObserver(name, [this, label](const Notification& n) { calls_.push_back(label + ":" + n.name); });
  }
  NotificationCenter center_;
  std::vector<std::string> calls_;
};

TEST_F(NotificationCenterTest, DeliversByNameInAdditionOrder) {
  record("B", "second");
  record("A", "first");
  record("", "all");
  record("A", "third");
  center_.post("A");
  center_.post("B");
  center_.post("C");
  // Within a post, observers run in the order they were added, and the "" observer counts among
  // them; "C" has no named observer, so only "all:C" appears.
  EXPECT_EQ(calls_, (std::vector<std::string>{"first:A", "all:A", "third:A", "second:B", "all:B", "all:C"}));
}

TEST_F(NotificationCenterTest, CarriesObjectAndUserInfo) {
  const int sender = 0;
  const void* seenObject = nullptr;
  platform::Value seenInfo;
  center_.addObserver("kWYNetWorkStatusTypeChanged", [&](const Notification& n) {
    seenObject = n.object;
    seenInfo = n.userInfo;
  });
  center_.post("kWYNetWorkStatusTypeChanged", &sender, platform::Dictionary{{"status", 2}});
  EXPECT_EQ(seenObject, &sender);
  EXPECT_EQ(seenInfo["status"].integerOr(), 2);
}

TEST_F(NotificationCenterTest, ObserverMayRemoveItselfOrOthersDuringAPost) {
  NotificationCenter::Token self = 0, later = 0;
  self = center_.addObserver("N", [&](const Notification&) {
    calls_.push_back("self");
    // Removing itself and "later" mid-post stops "later" from running in this post, and the newly
    // added observer runs only from the next post on.
    center_.removeObserver(self);
    center_.removeObserver(later);
    record("N", "added");  // joins from the next post on
  });
  later = record("N", "later");
  record("N", "kept");
  center_.post("N");
  EXPECT_EQ(calls_, (std::vector<std::string>{"self", "kept:N"}));
  calls_.clear();
  center_.post("N");
  EXPECT_EQ(calls_, (std::vector<std::string>{"kept:N", "added:N"}));
  // An unknown token is ignored.
  center_.removeObserver(12345);  // unknown tokens are ignored
}

TEST_F(NotificationCenterTest, TokenRemovesWhenItGoesAway) {
  {
    platform::ObserverToken token(record("N", "scoped"), &center_);
    // The move hands over removal, so the observer is removed once when the scope ends and the
    // second post reaches no one.
    platform::ObserverToken moved = std::move(token);
    center_.post("N");
  }
  center_.post("N");
  EXPECT_EQ(calls_, (std::vector<std::string>{"scoped:N"}));
}

TEST_F(NotificationCenterTest, PostsFromSeveralThreadsWhileObserversChange) {
  std::atomic<int> count{0};
  center_.addObserver("N", [&](const Notification&) { ++count; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        const auto token = center_.addObserver("N", [](const Notification&) {});
        center_.post("N");
        center_.removeObserver(token);
      }
    });
  for (auto& th : threads) th.join();
  // Only the lasting observer counts: 4 threads × 500 posts = 2000, while the temporary observers
  // do nothing.
  EXPECT_EQ(count.load(), 2000);
}

}  // namespace
