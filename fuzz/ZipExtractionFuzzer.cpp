// A downloaded package as the installer unpacks it: the zip extraction into a folder, with the
// package password and without. Whatever the archive holds, nothing may be written outside the
// target folder and no symbolic link may be made.

#include <filesystem>

#include "FuzzSupport.h"
#include "engine/ZipTools/EZZipTools.h"

namespace {

std::string packagePassword;

bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// Everything under `root` lies in `target` (or is one of its folders), except the archive itself;
// no symbolic link anywhere.
void checkConfined(const std::filesystem::path& root, const std::filesystem::path& target,
                   const std::filesystem::path& archive) {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const auto& path = it->path();
    if (it->is_symlink()) fuzz::fail("the extraction made a symbolic link: " + path.string());
    if (path == archive || path == archive.parent_path() || isWithin(target, path)) continue;
    if (!isWithin(path, target))
      fuzz::fail("the extraction wrote outside its target folder: " + path.string());
  }
  if (error) fuzz::fail("cannot walk " + root.string() + ": " + error.message());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  packagePassword = fuzz::setting("PackagePassword");
  if (packagePassword.empty()) fuzz::fail("the harnesses' bundle has no PackagePassword");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path root = fuzz::scratchFolder() + "/zip";
  const std::filesystem::path archive = root / "cache" / "package.zip";
  // Deep enough that a name climbing out of it lands inside the root, where it is seen.
  const std::filesystem::path target = root / "System" / "Library" / "ProceduralWallpaper";
  for (const std::optional<std::string>& password : {std::optional<std::string>(packagePassword),
                                                     std::optional<std::string>()}) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(archive.parent_path());
    fuzz::writeFile(archive.string(), {data, size});
    EZZipTools::unZipFileToUnzipDirectoryPathPassword(archive.string(), target.string(), password);
    checkConfined(root, target, archive);
  }
  return 0;
}
