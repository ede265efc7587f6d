/*
 * Bounds-checked element lookup for values that hold arrays, giving nullptr for non-arrays and
 * out-of-range indices.
 */
#include "engine/Engine/SDArrayAddtions.h"

namespace SDArrayAddtions {

const platform::Value* objectAtIndexSafely(const platform::Value& array, std::size_t index) {
  const platform::Array* elements = array.array();
  return elements ? objectAtIndexSafely(*elements, index) : nullptr;
}

}  // namespace SDArrayAddtions
