#pragma once
// Bundles: folders that hold an executable with its Info.plist, Settings.plist and resources,
// flat as on the phone ("Example.app/", "Example.bundle/").

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

class Bundle {
 public:
  // The bundle of the running executable: the nearest enclosing ".app" or ".bundle" folder of the
  // executable's real path, or the executable's own folder when it lies in none.
  static std::shared_ptr<Bundle> mainBundle();
  // Tests may point the main bundle elsewhere; an empty path restores the default.
  static void setMainBundlePath(std::string path);
  // The bundle of the library or executable that holds the given code or data address (dladdr),
  // found the same way from that file's path. Code of a plug-in asks with an address of its own
  // (a function or static variable of its library) where the platform would take a class.
  static std::shared_ptr<Bundle> bundleForAddress(const void* address);
  // A bundle at a folder; nullptr when no folder is there.
  static std::shared_ptr<Bundle> bundleWithPath(const std::string& path);

  const std::string& bundlePath() const { return path_; }
  // Resources lie flat in the bundle folder.
  const std::string& resourcePath() const { return path_; }
  // The path of the executable named by CFBundleExecutable, if the bundle names one.
  std::optional<std::string> executablePath() const;

  // The path of a resource, or nullopt when there is none. With a non-empty type the file is
  // "name.type" (a leading "." of the type is ignored); with an empty or absent type the name is
  // taken as the whole file name. The resource folder is searched first, then "Base.lproj" and
  // "en.lproj". An empty name with a type gives the first such file in name order.
  std::optional<std::string> pathForResource(std::string_view name,
                                             std::optional<std::string_view> type = std::nullopt) const;

  // Info.plist (an empty dictionary when the bundle has none).
  const Dictionary& infoDictionary() const;
  const Value& objectForInfoDictionaryKey(std::string_view key) const;
  std::string bundleIdentifier() const;  // CFBundleIdentifier, or ""
  // The name to show: CFBundleDisplayName, else CFBundleName, else the folder's name without its
  // extension.
  std::string displayName() const;

  // Settings.plist: the build's settings (keys, passwords, service addresses).
  const Dictionary& settings() const;
  // A setting as text; "" when it is not set (a console line says which key; when the whole file
  // is missing or unusable, one line at the first read says so and names the file).
  std::string setting(std::string_view key) const;
  // The largest bound a setting may give: every whole number up to it is exact in a double and
  // fits a 64-bit integer.
  static constexpr double kLargestBound = 9007199254740992.0;  // 2^53
  // A bound: a setting that is a finite number above 0 and at most `maximum` (a number, or a whole
  // text of one), else `fallback`. A bound with a default need not be set: a missing or empty one
  // takes it quietly; one that is set to anything else ("0", "-1", "inf", "1e30", "ten") takes it
  // with one console line that names the key, the first time it is read.
  double positiveSetting(std::string_view key, double fallback, double maximum = kLargestBound) const;
  // The same for a count (entries, bytes): a fraction rounds up, so that "0.5" is 1.
  std::uint64_t countSetting(std::string_view key, std::uint64_t fallback, std::uint64_t maximum) const;

 private:
  explicit Bundle(std::string path);
  std::string path_;
  Dictionary info_;
  std::string settingsProblem_;  // why Settings.plist gave no dictionary; "" when it did
  Dictionary settings_;
  mutable std::once_flag settingsProblemReported_;
  mutable std::mutex refusedSettingsMutex_;
  mutable std::set<std::string, std::less<>> refusedSettings_;  // bounds reported as unusable
};

}  // namespace platform
