#include "app/UpdateNotice.h"

#include <cmath>
#include <utility>

#include "engine/Engine/WYEncode.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

namespace {

constexpr std::uint32_t SecondsPerDay = 86400;

// A number read as a 32-bit integer, as the answer's numbers are read; nullopt for any other type.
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
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

// A text of the notice, percent-decoded: "" when absent, nullopt when it is no string or does
// not decode.
std::optional<std::string> decodedText(const platform::Value& value) {
  if (value.isNull()) return std::string();
  const std::string* text = value.string();
  if (text == nullptr) return std::nullopt;
  return WYEncode::URLDecodedString(*text);
}

// The notice of "Contents", or nullopt when there is none to show or it is malformed.
std::optional<UpdateNotice> readContents(const platform::Value& contents, double lastUpdate, double now) {
  if (!contents.isDictionary()) return std::nullopt;
  const platform::Value& update = contents["Update"];
  if (update.isNull()) return std::nullopt;
  const auto kind = intValue(update);
  if (!kind || *kind == 0) return std::nullopt;

  if (*kind == 1) {
    const auto period = intValue(contents["period"]);
    if (!period) return std::nullopt;
    // The period in seconds, multiplied as a 32-bit integer.
    const auto window = static_cast<std::int32_t>(static_cast<std::uint32_t>(*period) * SecondsPerDay);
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

}  // namespace

std::optional<UpdateNotice> UpdateNotice::fromAnswer(const platform::Value& answer, double lastUpdate, double now,
                                                     std::optional<std::string>* serverError) {
  if (!answer.isDictionary()) return std::nullopt;

  const platform::Value& state = answer["State"];
  if (!state.isNull()) {
    if (!state.isDictionary()) return std::nullopt;
    const platform::Value& code = state["Code"];
    if (!code.isNull()) {
      const auto value = intValue(code);
      if (!value) return std::nullopt;
      if (*value != 0) {
        if (serverError) *serverError = describeAnswerValue(answer["errorMsg"]);
        return std::nullopt;
      }
    }
  }
  return readContents(answer["Contents"], lastUpdate, now);
}

std::string describeAnswerValue(const platform::Value& value) {
  if (const std::string* text = value.string()) return *text;
  if (value.isNull()) return "(null)";
  if (value.isBool()) return *value.boolean() ? "1" : "0";
  if (value.isInteger()) return std::to_string(*value.integer());
  if (value.isReal()) return platform::format("%g", *value.real());
  if (auto json = platform::toJson(value)) return *json;
  return "(unprintable)";
}
