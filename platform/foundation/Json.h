#pragma once
// JSON text of property-list values and back, as the platform's JSON serialization does: the top
// level is a dictionary or an array; strings, numbers, booleans and null inside.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// The value as UTF-8 JSON text, indented when `pretty`. nullopt when the value holds something JSON
// has no form for (a top level other than a dictionary or an array, data, a date, a number that is
// not finite); `error`, when given, then receives the reason.
std::optional<std::string> toJson(const Value& value, bool pretty = false, std::string* error = nullptr);

// The value of a JSON text (a dictionary or an array at the top); nullopt when the text is no such
// JSON. Integral numbers come back as integers, others as reals, null as a Null value.
std::optional<Value> fromJson(std::string_view text);

}  // namespace platform
