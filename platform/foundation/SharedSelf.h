#pragma once
// An object as a shared or weak pointer of its own class. Views, controllers, layers, nodes and
// recognizers take std::enable_shared_from_this from their base, so shared_from_this() answers
// the base class; these give the class of the object at hand without a cast at the call.
//
//   timer_.start(kStepSeconds, [weak = platform::weakSelf(*this)] {
//     if (auto self = weak.lock()) self->step();
//   });

#include <memory>

namespace platform {

// The object's owner, as shared_from_this() is (std::bad_weak_ptr when no shared_ptr owns it).
template <class T>
std::shared_ptr<T> sharedSelf(T& object) {
  return std::static_pointer_cast<T>(object.shared_from_this());
}

// A weak pointer to the object; empty when no shared_ptr owns it (yet, or any more).
template <class T>
std::weak_ptr<T> weakSelf(T& object) {
  return std::static_pointer_cast<T>(object.weak_from_this().lock());
}

}  // namespace platform
