#pragma once
// User defaults: a property-list dictionary per domain under the device's
// "/var/mobile/Library/Preferences/<domain>.plist". The standard defaults use the main bundle's
// identifier as the domain (its display name when it has none); reads also fall back to the global
// domain ".GlobalPreferences" (where "AppleLanguages" lives). Thread-safe.
//
// Nothing of the user's is lost to a damaged file: a domain file whose bytes are no property list
// holding a dictionary is moved aside when it is first read ("<file>.corrupt-<UTC time>", one
// console line naming both), and the domain starts empty; a file that is there but cannot be read
// at all (or moved aside) is never written over: synchronize fails, with a line naming it. So is
// one that is no regular file (a FIFO, a device, a folder) or larger than fs::kPropertyListLimit:
// it is refused unread (fs::readFile) and left where it is. Every write goes through a temporary
// file, flushed to the disk and renamed over the old one.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// A preferences file as read (user defaults, and the home screen's other records).
struct PreferencesFile {
  Dictionary values;     // empty when the file is missing, damaged or unreadable
  bool writable = true;  // false: a file stands there that could neither be read nor moved aside
};
// Reads a preferences file holding a dictionary. A damaged one (not a property list, or not a
// dictionary) is moved aside first, as above, with one console line naming the file and where it
// went; one that cannot be read (or moved), or is refused unread, is named in a console line and
// reported unwritable.
PreferencesFile readPreferencesFile(const std::string& path);

class UserDefaults {
 public:
  static UserDefaults& standard();
  // Forgets the standard defaults (tests that switch device roots call it).
  static void resetStandard();

  explicit UserDefaults(std::string domain);

  Value objectForKey(std::string_view key) const;  // Null when absent
  std::string stringForKey(std::string_view key) const;  // "" when absent or not a string
  std::int64_t integerForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  bool boolForKey(std::string_view key) const;
  void setObject(std::string_view key, Value value);
  void removeObjectForKey(std::string_view key);
  // The domain's entries merged over the global domain's.
  Dictionary dictionaryRepresentation() const;
  // Writes the domain's file (atomically); false on failure, and when a file that could not be
  // read stands in the way.
  bool synchronize();

  std::string filePath() const;

 private:
  void loadLocked() const;
  std::string domain_;
  mutable std::mutex mutex_;
  mutable bool loaded_ = false;
  mutable bool writable_ = true;
  mutable Dictionary values_;
  mutable Dictionary global_;
};

}  // namespace platform
