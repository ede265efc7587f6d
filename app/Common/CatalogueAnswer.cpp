/*
 * Turns values of a parsed catalogue answer into console text or integers, and picks out the
 * answer's contents. describe renders a value whole and then shortens long text, and
 * successfulContents uses intValue to read the state code and describe for the error line it logs.
 */
#include "app/Common/CatalogueAnswer.h"

#include <cmath>

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

namespace CatalogueAnswer {

namespace {

std::string cut(std::string text) {
  if (text.size() <= kDescribedLength) return text;
  const std::size_t length = text.size();
  std::size_t end = kDescribedLength;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // inside a character
  text.resize(end);
  return text + "... (" + std::to_string(length) + " bytes)";
}

std::string whole(const platform::Value& value) {
  if (const std::string* text = value.string()) return *text;
  if (value.isNull()) return "(null)";
  if (value.isBool()) return *value.boolean() ? "1" : "0";
  if (value.isInteger()) return std::to_string(*value.integer());
  if (value.isReal()) return platform::format("%g", *value.real());
  if (auto json = platform::toJson(value)) return *json;
  return "(unprintable)";
}

}  // namespace

std::string describe(const platform::Value& value) { return cut(whole(value)); }

std::optional<std::int32_t> intValue(const platform::Value& value) {
  if (value.isBool()) return *value.boolean() ? 1 : 0;
  std::int64_t whole = 0;
  if (value.isInteger()) {
    whole = *value.integer();
  } else if (value.isReal()) {
    const double real = std::trunc(*value.real());
    constexpr double limit = 9.2e18;
    whole = static_cast<std::int64_t>(std::fmax(-limit, std::fmin(limit, real)));
  } else {
    return std::nullopt;
  }
  // Keeps the low 32 bits: 4294967297 gives 1, a real 3.9 gives 3, and -2.5 gives -2.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

const platform::Value* successfulContents(const platform::Value& answer) {
  if (!answer.isDictionary()) return nullptr;
  const platform::Value& state = answer["State"];
  // A missing State or Code reads as a Null value and counts as success. A State that is not an
  // object, or a Code that is not a number, fails without a log line.
  if (!state.isNull()) {
    if (!state.isDictionary()) return nullptr;
    const platform::Value& code = state["Code"];
    if (!code.isNull()) {
      const auto value = intValue(code);
      if (!value) return nullptr;
      if (*value != 0) {
        platform::log("Error: " + describe(answer["errorMsg"]));
        return nullptr;
      }
    }
  }
  return &answer["Contents"];
}

}  // namespace CatalogueAnswer
