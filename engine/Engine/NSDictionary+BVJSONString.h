#pragma once
// NSDictionary(BVJSONString): a dictionary as JSON text.

#include <string>

#include "platform/foundation/Value.h"

namespace BVJSONString {

// The dictionary as UTF-8 JSON text, indented when `prettyPrint`. When it holds something JSON has
// no form for (data, a date, a number that is not finite) it prints
// "bv_jsonStringWithPrettyPrint: error: <reason>" and gives "{}".
std::string bv_jsonStringWithPrettyPrint(const platform::Dictionary& dictionary, bool prettyPrint);

}  // namespace BVJSONString
