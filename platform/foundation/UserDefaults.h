#pragma once
// User defaults: a property-list dictionary per domain under the device's
// "/var/mobile/Library/Preferences/<domain>.plist". The standard defaults use the main bundle's
// identifier as the domain (its display name when it has none); reads also fall back to the global
// domain ".GlobalPreferences" (where "AppleLanguages" lives). Thread-safe.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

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
  // Writes the domain's file; false on failure.
  bool synchronize();

  std::string filePath() const;

 private:
  void loadLocked() const;
  std::string domain_;
  mutable std::mutex mutex_;
  mutable bool loaded_ = false;
  mutable Dictionary values_;
  mutable Dictionary global_;
};

}  // namespace platform
