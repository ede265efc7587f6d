/*
 * Serializes a dictionary to JSON text, falling back to an empty JSON object and a log line when
 * the conversion fails.
 */
#include "engine/Engine/NSDictionary+BVJSONString.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

namespace BVJSONString {

std::string bv_jsonStringWithPrettyPrint(const platform::Dictionary& dictionary, bool prettyPrint) {
  std::string error;
  if (auto text = platform::toJson(platform::Value(dictionary), prettyPrint, &error)) return std::move(*text);
  platform::logf("bv_jsonStringWithPrettyPrint: error: %s", error.c_str());
  return "{}";
}

}  // namespace BVJSONString
