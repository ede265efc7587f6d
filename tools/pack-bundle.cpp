// pack-bundle <Settings.plist> <bundle folder> <package.zip>
//
// Packs a plug-in bundle into its wallpaper package with the engine's zip writer: every regular
// file of the folder (symbolic links are left out), in name order, under "<folder name>/...", the
// path it takes below the procedural wallpaper folder when unpacked, encrypted with the settings'
// "PackagePassword". The package is written beside its final name and moved there when complete.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/ZipTools/EZZipTools.h"
#include "platform/foundation/Value.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pack-bundle <Settings.plist> <bundle folder> <package.zip>\n");
    return 2;
  }
  const std::string settingsPath = argv[1];
  const fs::path bundle = fs::path(argv[2]).lexically_normal();
  const fs::path package = argv[3];

  std::string password;
  if (const auto settings = platform::Value::fromPlistFile(settingsPath)) {
    if (const std::string* value = (*settings)["PackagePassword"].string()) password = *value;
  }
  if (password.empty()) {
    std::fprintf(stderr, "pack-bundle: %s holds no PackagePassword\n", settingsPath.c_str());
    return 1;
  }

  const std::string top = (bundle.filename().empty() ? bundle.parent_path() : bundle).filename().string();
  std::error_code error;
  std::vector<EZZipTools::ZipEntry> entries;
  for (fs::recursive_directory_iterator it(bundle, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    const std::string relative = fs::relative(it->path(), bundle, error).generic_string();
    entries.push_back({it->path().string(), top + "/" + relative});
  }
  if (error || entries.empty()) {
    std::fprintf(stderr, "pack-bundle: cannot read the bundle %s\n", bundle.c_str());
    return 1;
  }
  std::sort(entries.begin(), entries.end(),
            [](const EZZipTools::ZipEntry& a, const EZZipTools::ZipEntry& b) { return a.name < b.name; });

  fs::create_directories(package.parent_path(), error);
  const std::string partial = package.string() + ".part";
  fs::remove(partial, error);
  if (!EZZipTools::createZipFilePasswordToZipEntries(partial, password, entries)) {
    fs::remove(partial, error);
    std::fprintf(stderr, "pack-bundle: cannot write %s\n", package.c_str());
    return 1;
  }
  fs::rename(partial, package, error);
  if (error) {
    std::fprintf(stderr, "pack-bundle: cannot move the package to %s\n", package.c_str());
    return 1;
  }
  std::printf("pack-bundle: %s, %zu files\n", package.c_str(), entries.size());
  return 0;
}
