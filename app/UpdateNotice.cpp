/*
 * Reads an update notice out of the catalogue answer's contents. It checks the kind and applies
 * the period rule to kind 1. It then requires a url that is a string or absent, and four texts
 * that percent-decode. It gives nullopt as soon as any check fails.
 */
#include "app/UpdateNotice.h"

#include <utility>

#include "app/Common/CatalogueAnswer.h"
#include "engine/Engine/WYEncode.h"

namespace {

constexpr std::uint32_t kSecondsPerDay = 86400;

// A text of the notice, percent-decoded: "" when absent, nullopt when it is no string or does
// not decode.
std::optional<std::string> decodedText(const platform::Value& value) {
  // An absent text becomes the empty string, so a notice can carry empty titles or button labels.
  if (value.isNull()) return std::string();
  const std::string* text = value.string();
  if (text == nullptr) return std::nullopt;
  return WYEncode::URLDecodedString(*text);
}

}  // namespace

std::optional<UpdateNotice> UpdateNotice::fromContents(const platform::Value& contents, double lastUpdate,
                                                       double now) {
  using CatalogueAnswer::intValue;
  if (!contents.isDictionary()) return std::nullopt;
  const platform::Value& update = contents["Update"];
  if (update.isNull()) return std::nullopt;
  const auto kind = intValue(update);
  // A kind of 0, or an Update that is not an integer, means no notice. Any other integer goes on,
  // not only 1 or 2.
  if (!kind || *kind == 0) return std::nullopt;

  if (*kind == 1) {
    const auto period = intValue(contents["period"]);
    if (!period) return std::nullopt;
    // The period in seconds, multiplied as a 32-bit integer.
    const auto window = static_cast<std::int32_t>(static_cast<std::uint32_t>(*period) * kSecondsPerDay);
    // For example, a period of 7 gives a window of 604800 s. A notice last shown 3 days ago
    // (259200 s) is held back, while one shown 8 days ago lets this one through.
    if (now - lastUpdate < window) return std::nullopt;
  }

  const platform::Value& url = contents["url"];
  if (!url.isNull() && !url.isString()) return std::nullopt;
  auto title = decodedText(contents["title"]);
  auto message = decodedText(contents["Description"]);
  auto cancel = decodedText(contents["Cancel"]);
  auto done = decodedText(contents["Done"]);
  if (!title || !message || !cancel || !done) return std::nullopt;
  return UpdateNotice{*kind, url.stringOr(), std::move(*title), std::move(*message), std::move(*cancel),
                      std::move(*done)};
}
