#pragma once
// Bundles: folders that hold an executable with its Info.plist, Settings.plist and resources,
// flat as on the phone ("Example.app/", "Example.bundle/").

#include <memory>
#include <mutex>
#include <optional>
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
  // A setting that is a positive number (a number, or a text of one), else `fallback`; quiet, as a
  // bound with a default need not be set.
  double positiveSetting(std::string_view key, double fallback) const;

 private:
  explicit Bundle(std::string path);
  std::string path_;
  Dictionary info_;
  std::string settingsProblem_;  // why Settings.plist gave no dictionary; "" when it did
  Dictionary settings_;
  mutable std::once_flag settingsProblemReported_;
};

}  // namespace platform
