#pragma once
// The update notice in the "Contents" of the catalogue's answer to the update check, read without
// side effects: what the update check (QLXAppDelegate+Update.cpp) shows, or nothing. The answer
// comes from outside and may be anything the JSON reader makes of a body.
//
//   "Contents": {"Update": 1 or 2, "period": days, "url": "...", "title": "...",
//                "Description": "...", "Cancel": "...", "Done": "..."}
//
// A notice of kind 1 shows at most once per period of days since the last notice shown; any other
// kind every time. The texts are percent-coded. Contents that do not read as the catalogue server
// writes them (something of the wrong type, a missing period, texts that do not percent-decode)
// give no notice.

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

  // The notice of the contents, given the time of the last notice shown and the time now
  // (seconds of the wall clock).
  static std::optional<UpdateNotice> fromContents(const platform::Value& contents, double lastUpdate, double now);
};
