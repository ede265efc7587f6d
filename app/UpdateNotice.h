#pragma once
// The update notice of a catalogue answer, read without side effects: what the update check
// (QLXAppDelegate+Update.cpp) shows, or why it shows nothing. The answer comes from outside and
// may be anything the JSON reader makes of a body.
//
//   {"State": {"Code": 0}, "errorMsg": "...",
//    "Contents": {"Update": 1 or 2, "period": days, "url": "...", "title": "...",
//                 "Description": "...", "Cancel": "...", "Done": "..."}}
//
// A missing "State" or "Code" reads as success. A notice of kind 1 shows at most once per period
// of days since the last notice shown; any other kind every time. The texts are percent-coded.
// An answer that does not read as the catalogue server writes it (something of the wrong type, a
// missing period, texts that do not percent-decode) gives no notice.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

struct UpdateNotice {
  std::int32_t kind = 0;
  std::string url;
  std::string title;
  std::string message;
  std::string cancel;
  std::string done;

  // The notice of an answer, given the time of the last notice shown and the time now (seconds
  // of the wall clock). A server that reports a failure (a "Code" other than 0) gives no notice,
  // and its "errorMsg" described in `serverError` when given.
  static std::optional<UpdateNotice> fromAnswer(const platform::Value& answer, double lastUpdate, double now,
                                                std::optional<std::string>* serverError = nullptr);
};

// A value in one console line: a text as it is, nothing as "(null)", containers as JSON.
std::string describeAnswerValue(const platform::Value& value);
