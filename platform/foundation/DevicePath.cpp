#include "platform/foundation/DevicePath.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

namespace platform {
namespace {

std::mutex rootMutex;
std::optional<std::string> cachedRoot;
// Bumped by setRoot/resetRoot, so that a search that ran meanwhile does not overwrite their choice.
unsigned long rootGeneration = 0;


// The nearest ancestor of the main bundle that holds a device profile or the root marker.
std::optional<std::string> rootAboveMainBundle() {
  const auto bundle = Bundle::mainBundle();
  if (!bundle) return std::nullopt;
  std::string folder = fs::standardizedPath(bundle->bundlePath());
  while (folder != "/") {
    folder = fs::deletingLastPathComponent(folder);
    const std::string prefix = folder == "/" ? "" : folder;
    if (fs::fileExists(prefix + "/device.plist") || fs::fileExists(prefix + "/.device-root")) return folder;
  }
  return std::nullopt;
}

std::string findRoot() {
  if (const char* fromEnvironment = std::getenv("TAPESTRA_DEVICE_ROOT");
      fromEnvironment != nullptr && *fromEnvironment != '\0')
    return fs::standardizedPath(fromEnvironment);
  if (auto found = rootAboveMainBundle()) return *found;
  return fs::standardizedPath("device-root");
}

// Whether the path is the root or lies below it.
bool liesUnder(std::string_view path, const std::string& root) {
  if (root == "/") return !path.empty() && path.front() == '/';
  if (!path.starts_with(root)) return false;
  return path.size() == root.size() || path[root.size()] == '/';
}

}  // namespace

std::string DevicePath::root() {
  unsigned long generation;
  {
    std::lock_guard lock(rootMutex);
    if (cachedRoot) return *cachedRoot;
    generation = rootGeneration;
  }
  // The search runs unlocked: it consults the main bundle, whose loading may come back here.
  std::string found = findRoot();
  std::lock_guard lock(rootMutex);
  if (!cachedRoot && rootGeneration == generation) cachedRoot = found;
  return cachedRoot ? *cachedRoot : found;
}

void DevicePath::setRoot(std::string hostPath) {
  std::string root = fs::standardizedPath(hostPath);
  std::lock_guard lock(rootMutex);
  cachedRoot = std::move(root);
  ++rootGeneration;
}

void DevicePath::resetRoot() {
  std::lock_guard lock(rootMutex);
  cachedRoot.reset();
  ++rootGeneration;
}

std::string DevicePath::resolve(std::string_view devicePath) {
  if (devicePath.empty() || devicePath.front() != '/') return std::string(devicePath);
  const std::string base = root();
  if (liesUnder(devicePath, base)) return std::string(devicePath);
  const std::string path = fs::collapsingSlashes(devicePath);
  if (path == "/") return base;
  return base == "/" ? path : base + path;
}

std::string DevicePath::toDevice(std::string_view hostPath) {
  const std::string base = root();
  if (!liesUnder(hostPath, base)) return std::string(hostPath);
  if (base == "/") return fs::collapsingSlashes(hostPath);
  const std::string rest = fs::collapsingSlashes(hostPath.substr(base.size()));
  return rest.empty() ? "/" : rest;
}

bool DevicePath::isUnderRoot(std::string_view hostPath) { return liesUnder(hostPath, root()); }

}  // namespace platform
