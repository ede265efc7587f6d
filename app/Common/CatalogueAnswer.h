#pragma once
// Reading the catalogue service's JSON answers (the update notice, a package's address): the
// "State" with its "Code", the "Contents", and values for console lines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace CatalogueAnswer {

// The longest text that describe() gives whole, in bytes.
inline constexpr std::size_t kDescribedLength = 1000;

// A value in one console line: a text as it is, nothing as "(null)", containers as JSON. A longer
// text than kDescribedLength is cut there (at a character's start) and ends in "... (<n> bytes)",
// so that a peer's answer cannot fill the console.
std::string describe(const platform::Value& value);

// A number read as a 32-bit integer, as the answers' numbers are read; nullopt for any other type.
std::optional<std::int32_t> intValue(const platform::Value& value);

// The answer's "Contents" (a Null value when it has none) when the answer is an object whose
// "State"."Code" is 0 (a missing "State" or "Code" reads as 0); nullptr otherwise. A code of
// another number logs "Error: <errorMsg>".
const platform::Value* successfulContents(const platform::Value& answer);

}  // namespace CatalogueAnswer
