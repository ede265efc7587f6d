/*
 * Keeps one preferences domain in memory behind a mutex. The first accessor call runs loadLocked,
 * which reads the domain's file and the global domain's file through readPreferencesFile. After
 * that, reads and writes touch only the loaded dictionaries until synchronize writes the domain's
 * own values back. A damaged file is moved aside under a stamped name from asideName, while a file
 * that could not be read or moved is marked unwritable, and synchronize then refuses to overwrite
 * it. standard() makes one shared instance on demand, and resetStandard retires it.
 */
#include "platform/foundation/UserDefaults.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace platform {
namespace {

constexpr const char* kPreferencesFolder = "/var/mobile/Library/Preferences/";
constexpr const char* kGlobalDomain = ".GlobalPreferences";

std::string preferencesFile(const std::string& domain) {
  return DevicePath::resolve(kPreferencesFolder) + domain + ".plist";
}

// "<path>.corrupt-20140601T120000Z", by the wall clock in force; "-2", "-3" ... after it when
// that name is taken.
std::string asideName(const std::string& path) {
  const auto seconds = static_cast<std::time_t>(dispatch::wallNow());
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path + ".corrupt-" + stamp;
  std::string name = base;
  // Suffixes run from -2 to -999; if base-999 also exists, the loop stops and answers that name
  // anyway.
  for (int n = 2; fs::fileExists(name) && n < 1000; ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Text values answer the typed getters as the platform reads them ("YES", "12", "0.5").
bool textAsBool(const std::string& text) {
  // A leading Y, y, T or t means true; otherwise the leading integer decides. "12" gives true,
  // while "NO" gives false because strtoll parses nothing, and "0.5" gives false because strtoll
  // stops at the dot.
  if (!text.empty() && (text[0] == 'Y' || text[0] == 'y' || text[0] == 'T' || text[0] == 't')) return true;
  return std::strtoll(text.c_str(), nullptr, 10) != 0;
}

struct StandardDefaults {
  std::mutex mutex;
  std::unique_ptr<UserDefaults> current;
  // Instances forgotten by resetStandard stay alive: callers may still hold references to them.
  std::vector<std::unique_ptr<UserDefaults>> retired;
};

StandardDefaults& standardDefaults() {
  // Allocated once and never deleted, so the instance and the references handed out from it
  // outlive static destruction.
  static StandardDefaults* instance = new StandardDefaults;
  return *instance;
}

}  // namespace

PreferencesFile readPreferencesFile(const std::string& path) {
  PreferencesFile file;
  // A missing file gives empty values and stays writable, so the first synchronize creates it.
  if (!fs::fileExists(path)) return file;
  std::string why;
  const auto bytes = fs::readFile(path, fs::kPropertyListLimit, &why);
  if (!bytes) {
    if (why == "missing") return file;  // gone meanwhile
    // Not damaged data (a FIFO, a device, a folder, or more than preferences hold): not moved aside.
    log("Cannot read the preferences file " + path + " (" + why + "); it is left as it is and not written over");
    file.writable = false;
    return file;
  }
  if (auto value = Value::fromPlist(*bytes, &why)) {
    if (Dictionary* values = value->dictionary()) {
      file.values = std::move(*values);
      return file;
    }
    // Setting why here lets the log line below name the reason, as fromPlist does for bytes it
    // cannot parse.
    why = "it holds no dictionary";
  }
  // A file moved aside leaves writable true and values empty, so the next synchronize writes a
  // fresh file in its place.
  const std::string aside = asideName(path);
  if (!fs::moveItem(path, aside)) {
    log("The preferences file " + path + " is damaged (" + why + ") and cannot be moved aside (" +
        std::strerror(errno) + "); it is left as it is and not written over");
    file.writable = false;
    return file;
  }
  log("The preferences file " + path + " is damaged (" + why + "); it is kept as " + aside +
      " and its settings start anew");
  return file;
}

UserDefaults& UserDefaults::standard() {
  StandardDefaults& s = standardDefaults();
  std::lock_guard lock(s.mutex);
  if (!s.current) {
    std::string domain;
    // With no main bundle the domain stays empty, and the file becomes the preferences folder plus
    // ".plist".
    if (auto bundle = Bundle::mainBundle()) {
      domain = bundle->bundleIdentifier();
      if (domain.empty()) domain = bundle->displayName();
    }
    s.current = std::make_unique<UserDefaults>(std::move(domain));
  }
  return *s.current;
}

void UserDefaults::resetStandard() {
  StandardDefaults& s = standardDefaults();
  std::lock_guard lock(s.mutex);
  // The next standard() call builds a new instance, which reads the files afresh.
  if (s.current) s.retired.push_back(std::move(s.current));
}

UserDefaults::UserDefaults(std::string domain) : domain_(std::move(domain)) {}

// The caller must hold mutex_. Files are read once per instance; the global file's writable flag
// is dropped, because only the domain's own file is ever written.
void UserDefaults::loadLocked() const {
  if (loaded_) return;
  PreferencesFile own = readPreferencesFile(preferencesFile(domain_));
  values_ = std::move(own.values);
  writable_ = own.writable;
  // The global domain does not fall back on itself, so its file is read once instead of twice.
  global_ = domain_ == kGlobalDomain ? Dictionary{} : readPreferencesFile(preferencesFile(kGlobalDomain)).values;
  loaded_ = true;
}

Value UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  loadLocked();
  if (const Value* v = values_.find(key)) return *v;
  if (const Value* v = global_.find(key)) return *v;
  return Value();
}

std::string UserDefaults::stringForKey(std::string_view key) const {
  const Value value = objectForKey(key);
  if (const std::string* s = value.string()) return *s;
  return {};
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
  const Value value = objectForKey(key);
  // strtoll takes the leading integer: "12abc" gives 12 and "abc" gives 0.
  if (const std::string* s = value.string()) return std::strtoll(s->c_str(), nullptr, 10);
  // The isBool test matters because boolean() also answers for numbers; without it, an integer 7
  // would come back as 1.
  if (auto b = value.isBool() ? value.boolean() : std::nullopt) return *b ? 1 : 0;
  // A real is truncated toward zero, so 2.9 gives 2.
  return value.integerOr(0);
}

double UserDefaults::doubleForKey(std::string_view key) const {
  const Value value = objectForKey(key);
  // strtod reads the leading number, so "0.5" gives 0.5.
  if (const std::string* s = value.string()) return std::strtod(s->c_str(), nullptr);
  if (auto b = value.isBool() ? value.boolean() : std::nullopt) return *b ? 1 : 0;
  return value.realOr(0);
}

bool UserDefaults::boolForKey(std::string_view key) const {
  const Value value = objectForKey(key);
  if (const std::string* s = value.string()) return textAsBool(*s);
  // Numbers count as true when non-zero, since boolOr goes through boolean().
  return value.boolOr(false);
}

void UserDefaults::setObject(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  loadLocked();
  // A Null value removes the key, so a Null is never stored and removeObjectForKey is just this
  // call.
  if (value.isNull())
    values_.remove(key);
  else
    values_.set(std::string(key), std::move(value));
}

void UserDefaults::removeObjectForKey(std::string_view key) { setObject(key, Value()); }

Dictionary UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(mutex_);
  loadLocked();
  // Own values replace global ones in place, so global keys keep their order and own-only keys
  // follow at the end.
  Dictionary merged = global_;
  for (const auto& [key, value] : values_) merged.set(key, value);
  return merged;
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  // Loading first sets writable_, so a file never yet read is still checked before it can be
  // overwritten.
  loadLocked();
  const std::string path = filePath();
  if (!writable_) {
    log("Not writing " + path + ": the file there could not be read, and writing would lose it");
    return false;
  }
  fs::createDirectory(fs::deletingLastPathComponent(path), true);
  // Only the domain's own values are written; the global values stay out of the file.
  return Value(values_).writeToFile(path);
}

std::string UserDefaults::filePath() const { return preferencesFile(domain_); }

}  // namespace platform
