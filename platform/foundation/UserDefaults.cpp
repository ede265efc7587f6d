#include "platform/foundation/UserDefaults.h"

#include <cstdlib>
#include <strings.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"

namespace platform {
namespace {

constexpr const char* kPreferencesFolder = "/var/mobile/Library/Preferences/";
constexpr const char* kGlobalDomain = ".GlobalPreferences";

std::string preferencesFile(const std::string& domain) {
  return DevicePath::resolve(kPreferencesFolder) + domain + ".plist";
}

Dictionary readDomain(const std::string& domain) {
  auto value = Value::fromPlistFile(preferencesFile(domain));
  if (value && value->dictionary()) return std::move(*value->dictionary());
  return {};
}

// Text values answer the typed getters as the platform reads them ("YES", "12", "0.5").
bool textAsBool(const std::string& text) {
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
  static StandardDefaults* instance = new StandardDefaults;
  return *instance;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  StandardDefaults& s = standardDefaults();
  std::lock_guard lock(s.mutex);
  if (!s.current) {
    std::string domain;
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
  if (s.current) s.retired.push_back(std::move(s.current));
}

UserDefaults::UserDefaults(std::string domain) : domain_(std::move(domain)) {}

void UserDefaults::loadLocked() const {
  if (loaded_) return;
  values_ = readDomain(domain_);
  global_ = domain_ == kGlobalDomain ? Dictionary{} : readDomain(kGlobalDomain);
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
  if (const std::string* s = value.string()) return std::strtoll(s->c_str(), nullptr, 10);
  if (auto b = value.isBool() ? value.boolean() : std::nullopt) return *b ? 1 : 0;
  return value.integerOr(0);
}

double UserDefaults::doubleForKey(std::string_view key) const {
  const Value value = objectForKey(key);
  if (const std::string* s = value.string()) return std::strtod(s->c_str(), nullptr);
  if (auto b = value.isBool() ? value.boolean() : std::nullopt) return *b ? 1 : 0;
  return value.realOr(0);
}

bool UserDefaults::boolForKey(std::string_view key) const {
  const Value value = objectForKey(key);
  if (const std::string* s = value.string()) return textAsBool(*s);
  return value.boolOr(false);
}

void UserDefaults::setObject(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  loadLocked();
  if (value.isNull())
    values_.remove(key);
  else
    values_.set(std::string(key), std::move(value));
}

void UserDefaults::removeObjectForKey(std::string_view key) { setObject(key, Value()); }

Dictionary UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(mutex_);
  loadLocked();
  Dictionary merged = global_;
  for (const auto& [key, value] : values_) merged.set(key, value);
  return merged;
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  loadLocked();
  const std::string path = filePath();
  fs::createDirectory(fs::deletingLastPathComponent(path), true);
  return Value(values_).writeToFile(path);
}

std::string UserDefaults::filePath() const { return preferencesFile(domain_); }

}  // namespace platform
