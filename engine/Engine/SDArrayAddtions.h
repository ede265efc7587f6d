#pragma once
// Bounds-checked element access: nullptr instead of an element when the index is not below the
// count.

#include <cstddef>
#include <vector>

#include "platform/foundation/Value.h"

namespace SDArrayAddtions {

template <class T, class Allocator>
const T* objectAtIndexSafely(const std::vector<T, Allocator>& array, std::size_t index) {
  return index < array.size() ? &array[index] : nullptr;
}

template <class T, class Allocator>
T* objectAtIndexSafely(std::vector<T, Allocator>& array, std::size_t index) {
  return index < array.size() ? &array[index] : nullptr;
}

// A value holding an array (a platform::Array is served by the templates above); nullptr for a
// value of another type as well.
const platform::Value* objectAtIndexSafely(const platform::Value& array, std::size_t index);

}  // namespace SDArrayAddtions
