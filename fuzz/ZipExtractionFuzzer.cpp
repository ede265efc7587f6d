// A downloaded package as the installer unpacks it: the engine's zip extraction into a folder with
// the package password and without, the archive's directory and one entry read into memory (as the
// catalogue reads a package's Info.plist), and the installer's whole install of a package as a plug-in
// folder (PluginFolder: its lock, limits, staging, tree and layout checks, permissions, swap).
// Whatever the archive holds, nothing may be written outside the target folder (but the install
// lock beside the plug-in folder), no symbolic link may be made, and an install either leaves a
// complete plug-in or nothing.

#include <sys/stat.h>

#include <filesystem>

#include "FuzzSupport.h"
#include "app/DynamicWall/ListView/PluginFolder.h"
#include "engine/ZipTools/EZZipTools.h"
#include "engine/ZipTools/ZipExtraction.h"
#include "platform/foundation/DevicePath.h"

namespace {

namespace stdfs = std::filesystem;

constexpr const char* kBundleName = "Halvenor";
constexpr std::size_t kReadLimit = 1 << 20;
std::string packagePassword;

bool isWithin(const stdfs::path& path, const stdfs::path& folder) {
  const auto relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// Everything under `root` lies in `target`, or is one of the folders holding it or the archive, or
// is the archive itself (or the file `beside`, when given); no symbolic link anywhere.
void checkConfined(const stdfs::path& root, const stdfs::path& target, const stdfs::path& archive,
                   const stdfs::path& beside = {}) {
  std::error_code error;
  for (auto it = stdfs::recursive_directory_iterator(root, error);
       !error && it != stdfs::recursive_directory_iterator(); it.increment(error)) {
    const auto& path = it->path();
    if (it->is_symlink()) fuzz::fail("the extraction made a symbolic link: " + path.string());
    if (isWithin(archive, path) || isWithin(target, path) || (!beside.empty() && path == beside)) continue;
    if (!isWithin(path, target)) fuzz::fail("the extraction wrote outside its target folder: " + path.string());
  }
  if (error) fuzz::fail("cannot walk " + root.string() + ": " + error.message());
}

bool isRegularFile(const stdfs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// After an install: the plug-in folder holds the complete plug-in or nothing, and no staging
// folder is left.
void checkInstall(const stdfs::path& root, const stdfs::path& archive, bool installed) {
  const stdfs::path folder = platform::DevicePath::resolve(PluginFolder::kProceduralWallpaperFolder);
  const stdfs::path bundle = folder / (std::string(kBundleName) + ".bundle");
  // The install lock lies beside the plug-in folder.
  checkConfined(root, installed ? bundle : folder, archive, platform::DevicePath::resolve(PluginFolder::kLockFile));
  if (!installed) {
    if (stdfs::exists(bundle)) fuzz::fail("a failed install left " + bundle.string());
  } else if (!isRegularFile(bundle / kBundleName) || !isRegularFile(bundle / "Info.plist")) {
    fuzz::fail("an install left an incomplete plug-in");
  }
  for (const auto& entry : stdfs::directory_iterator(folder.parent_path()))
    if (entry.path().filename().string().starts_with(".ProceduralWallpaper-staging-"))
      fuzz::fail("an install left its staging folder " + entry.path().string());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  packagePassword = fuzz::setting("PackagePassword");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The device root holds the package cache and the procedural wallpaper folder.
  const stdfs::path root = platform::DevicePath::root();
  const stdfs::path archive = platform::DevicePath::resolve("/var/mobile/Library/Tapestra/package.zip");
  // Deep enough that a name climbing out of it lands inside the root, where it is seen.
  const stdfs::path target = root / "var" / "mobile" / "Documents" / "unpacked";
  auto reset = [&] {
    stdfs::remove_all(root);
    stdfs::create_directories(archive.parent_path());
    fuzz::writeFile(archive.string(), {data, size});
  };
  for (const std::optional<std::string>& password :
       {std::optional<std::string>(packagePassword), std::optional<std::string>()}) {
    reset();
    EZZipTools::unZipFileToUnzipDirectoryPathPassword(archive.string(), target.string(), password);
    checkConfined(root, target, archive);
  }
  // The directory and one entry read as the installer and the catalogue read them: an entry read
  // has the size the directory gives it.
  if (const auto directory = ziptools::readDirectory(archive.string())) {
    for (const auto& entry : *directory) {
      if (entry.folder || entry.size > kReadLimit) continue;
      const auto read = ziptools::readEntry(archive.string(), entry.name, packagePassword.c_str(), kReadLimit);
      if (read && read->size() != entry.size) fuzz::fail("an entry read differs from its directory size");
      break;  // the first file entry
    }
  }
  reset();
  const bool installed = PluginFolder::install(archive.string(), kBundleName, packagePassword).ok;
  checkInstall(root, archive, installed);
  return 0;
}
