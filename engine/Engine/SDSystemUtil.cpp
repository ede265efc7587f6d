#include "engine/Engine/SDSystemUtil.h"

#include <string>

#include "platform/foundation/Strings.h"

namespace SDSystemUtil {

// Parses a URL's query text into a dictionary of key-value strings that are not unescaped.
std::optional<platform::Dictionary> dictionaryFromURLParaments(std::string_view url) {
  const auto parts = platform::componentsSeparatedBy(url, '?');
  if (parts.size() < 2) return std::nullopt;
  platform::Dictionary parameters;
  // Only the text between the first "?" and any second one is parsed.
  for (std::string_view piece : platform::componentsSeparatedBy(parts[1], '&')) {
    const auto fields = platform::componentsSeparatedBy(piece, '=');
    // "a=b=c" stores "b" under "a"; a piece without "=" is skipped.
    if (fields.size() >= 2) parameters.set(std::string(fields[0]), platform::Value(fields[1]));
  }
  return parameters;
}

}  // namespace SDSystemUtil
