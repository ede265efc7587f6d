#pragma once
// Numbers read from loosely typed values, as a number or a text answers integerValue, intValue,
// longValue, floatValue or boolValue: numbers as they are (integers from reals truncated), booleans
// as 0 or 1, texts by their leading number (white space skipped; 0 when none); 0 for anything else.

#include <cstdint>

#include "platform/foundation/Value.h"

namespace ValueNumbers {

std::int64_t integerValue(const platform::Value& value);  // saturates at the 64-bit limits
int intValue(const platform::Value& value);               // saturates at the 32-bit limits
double doubleValue(const platform::Value& value);
// A boolean as it is, a number when it is not zero, a text when it starts (after white space, a sign
// and zeros) with "Y", "y", "T", "t" or a digit 1 to 9; false for anything else.
bool boolValue(const platform::Value& value);

}  // namespace ValueNumbers
