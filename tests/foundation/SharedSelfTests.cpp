/*
 * Checks platform::sharedSelf and weakSelf on a class that gets enable_shared_from_this through
 * its base. While a shared_ptr owns the object, they give pointers typed as the derived class that
 * share that ownership. Without an owner, the weak form is empty and the shared form throws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/foundation/SharedSelf.h"

namespace {

class Base : public std::enable_shared_from_this<Base> {
 public:
  virtual ~Base() = default;
};

class Derived : public Base {
 public:
  int answer() const { return 42; }
};

TEST(SharedSelfTest, GivesTheObjectAsItsOwnClassWhileOwned) {
  auto owner = std::make_shared<Derived>();
  const std::shared_ptr<Derived> self = platform::sharedSelf(*owner);
  EXPECT_EQ(self, owner);
  EXPECT_EQ(self->answer(), 42);
  // With a const object, the result is a pointer to const Derived.
  const std::shared_ptr<const Derived> constSelf = platform::sharedSelf(std::as_const(*owner));
  EXPECT_EQ(constSelf, owner);

  const std::weak_ptr<Derived> weak = platform::weakSelf(*owner);
  EXPECT_EQ(weak.lock(), owner);
  // A weak_ptr does not add to use_count, so three strong owners remain.
  EXPECT_EQ(owner.use_count(), 3);  // owner, self, constSelf: the weak pointer holds nothing
}

TEST(SharedSelfTest, AWeakSelfIsEmptyWithoutAnOwnerAndExpiresWithIt) {
  Derived unowned;
  EXPECT_TRUE(platform::weakSelf(unowned).expired());
  // This is the std::bad_weak_ptr that shared_from_this throws for an object no shared_ptr owns.
  EXPECT_THROW(platform::sharedSelf(unowned), std::bad_weak_ptr);

  auto owner = std::make_shared<Derived>();
  const auto weak = platform::weakSelf(*owner);
  owner.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
