#include "app/DynamicWall/ListView/FileHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/Engine/ScrambledAsset.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace FileHelpers {

namespace {

namespace stdfs = std::filesystem;

// The tools of the command-line fallbacks, by absolute path: nothing is looked up along a PATH.
constexpr const char* kRemoveTool = "/bin/rm";
constexpr const char* kCopyTool = "/bin/cp";

// What a failed file operation reports, in the shape of an error's user information.
std::string userInfo(const std::string& path, const std::string& reason) {
  return "{NSFilePath = \"" + path + "\"; NSUnderlyingError = \"" + reason + "\";}";
}
std::string userInfo(const std::string& path, const std::error_code& error) { return userInfo(path, error.message()); }

// Something at the path, a dangling symbolic link included.
bool somethingAt(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// Removes what stands at `path`; false only when neither the file system nor the command-line tool
// could remove it.
bool removeWhatIsAt(const std::string& path) {
  if (!somethingAt(path)) return true;
  platform::log(path + "文件存在");
  std::error_code error;
  stdfs::remove_all(path, error);
  if (error) {
    platform::log(path + " error=" + userInfo(path, error));
    if (!removeFileWithCmd(path)) return false;
  }
  platform::log(path + "文件删除成功");
  return true;
}

std::error_code lastError() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

// Puts `bytes` in place of what stands at `dest` without removing it first: written beside it,
// flushed to the disk and renamed over it, so a write that fails (a full disk, a file size limit)
// leaves the old file byte for byte. A folder in the way, which no file can be renamed over, is
// moved aside first, and removed once the new file stands or moved back when it cannot be written.
bool replaceWith(const std::string& dest, const platform::Data& bytes, std::error_code& failure) {
  struct stat status {};
  const bool present = ::lstat(dest.c_str(), &status) == 0;
  if (present) platform::log(dest + "文件存在");
  errno = 0;
  if (!present || !S_ISDIR(status.st_mode)) {
    if (platform::fs::writeFile(dest, bytes, true)) return true;
    failure = lastError();
    return false;
  }
  std::string aside = dest + ".old-XXXXXX";
  if (::mkdtemp(aside.data()) == nullptr) {
    failure = lastError();
    return false;
  }
  if (::rename(dest.c_str(), aside.c_str()) != 0) {  // over the empty folder just made
    failure = lastError();
    ::rmdir(aside.c_str());
    return false;
  }
  if (!platform::fs::writeFile(dest, bytes, true)) {
    failure = lastError();
    ::rename(aside.c_str(), dest.c_str());
    return false;
  }
  std::error_code error;
  stdfs::remove_all(aside, error);
  if (error) {
    platform::log(aside + " error=" + userInfo(aside, error));
    removeFileWithCmd(aside);  // the new file stands either way
  }
  platform::log(dest + "文件删除成功");
  return true;
}

// The picture as PNG put in place of what stands at `dest`.
bool writePng(const std::shared_ptr<platform::Image>& image, const std::string& source, const std::string& dest) {
  const auto png = image ? image->pngData() : std::nullopt;
  std::error_code error = std::make_error_code(std::errc::invalid_argument);
  if (!png || !replaceWith(dest, *png, error)) {
    platform::log(source + " to " + dest + " -- err:" + userInfo(dest, error));
    return false;
  }
  platform::log(dest + "文件覆盖成功");
  return true;
}

// The command-line fallback of a copy: the tool copies beside the destination, and the copy, flushed
// to the disk, is renamed over it (the folder flushed too), so the old file stays whole when the
// tool fails.
bool copyBesideWithCmd(const std::string& source, const std::string& dest) {
  static std::atomic<unsigned> copies{0};
  const std::string aside = dest + ".cp-" + std::to_string(::getpid()) + "-" + std::to_string(++copies);
  const bool copied = copyFileWithCmd(source, aside) && platform::fs::flushToDisk(aside);
  if (copied && ::rename(aside.c_str(), dest.c_str()) == 0) {
    const std::string folder = platform::fs::deletingLastPathComponent(dest);
    if (platform::fs::flushToDisk(folder.empty() ? "." : folder)) return true;
    // The copy stands, but is not known to be on the disk.
    platform::log(source + " to " + dest + " -- err:" + userInfo(dest, lastError()));
    return false;
  }
  if (copied) platform::log(source + " to " + dest + " -- err:" + userInfo(dest, lastError()));
  std::error_code ignored;
  stdfs::remove_all(aside, ignored);
  return false;
}

bool hasJpgExtension(const std::string& path) {
  return path.size() >= 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
}

// The picture of a whole file, decoded at scale 1 whatever its name says; nullptr for a file that
// is missing, cut off or no picture.
std::shared_ptr<platform::Image> pictureOf(const std::optional<platform::Data>& bytes) {
  return bytes ? platform::Image::fromCompleteData(*bytes) : nullptr;
}

// The source picture of a crop: a ".jpg" source unscrambled first when `isEncrypt`; any other
// source as it is. (The phone takes a ".jpg" picture through PNG and back before the crop; decoded
// pictures here are already what that gives, so the round trip is left out.)
std::shared_ptr<platform::Image> sourcePicture(const std::string& source, bool isEncrypt) {
  auto bytes = platform::fs::readFile(source, platform::fs::kPictureFileLimit);
  if (isEncrypt && bytes && hasJpgExtension(source)) {
    bytes = ScrambledAsset::unscrambledData(std::move(*bytes), ScrambledAsset::assetKey(*platform::Bundle::mainBundle()));
  }
  return pictureOf(bytes);
}

int pixels(double value) { return static_cast<int>(std::lround(value)); }

// Runs a fallback tool and logs as the fallbacks do; true on exit status 0.
bool runTool(const std::string& name, std::vector<std::string> arguments) {
  const int status = platform::process::run(arguments);
  platform::log(platform::format("%s  return %d", name.c_str(), status));
  if (status < 0) platform::log(platform::format("%s error %d", name.c_str(), status));
  return status == 0;
}

}  // namespace

std::shared_ptr<platform::Image> croppedImage(const std::shared_ptr<platform::Image>& image, platform::Rect rect) {
  const int width = pixels(rect.width()), height = pixels(rect.height());
  if (image && rect.x() == 0 && rect.y() == 0 && width == image->pixelWidth() && height == image->pixelHeight())
    return image;
  if (!image) return platform::Image::blank(width, height);
  return image->drawnInto(
      {static_cast<double>(width), static_cast<double>(height)},
      {-rect.x(), -rect.y(), static_cast<double>(image->pixelWidth()), static_cast<double>(image->pixelHeight())});
}

bool cropAndSaveImageFile(const std::string& source, platform::Rect corpRect, const std::string& destPath,
                          bool isEncrypt) {
  // Without a picture nothing is written: the file at the destination stays as it is.
  const auto picture = sourcePicture(source, isEncrypt);
  if (!picture) {
    platform::log(source + " to " + destPath + " -- err:" + userInfo(source, "no picture could be read from the file"));
    return false;
  }
  return writePng(croppedImage(picture, corpRect), source, destPath);
}

bool cropAndSaveImageFile(const std::string& source, platform::Rect corpRect, const std::string& destPath) {
  return cropAndSaveImageFile(source, corpRect, destPath, false);
}

bool copyFile(const std::string& source, const std::string& destPath) {
  // Without a source nothing is copied: the file at the destination stays as it is.
  if (!somethingAt(source)) {
    platform::log(source + " to " + destPath + " -- err:" + userInfo(source, std::make_error_code(std::errc::no_such_file_or_directory)));
    return false;
  }
  errno = 0;
  const auto bytes = platform::fs::readFile(source);
  std::error_code error = bytes ? std::error_code() : lastError();
  if (!bytes || !replaceWith(destPath, *bytes, error)) {
    platform::log(source + " to " + destPath + " -- err:" + userInfo(destPath, error));
    if (!copyBesideWithCmd(source, destPath)) return false;
  }
  platform::log(destPath + "文件覆盖成功");
  return true;
}

bool removeFile(const std::string& path) { return removeWhatIsAt(path); }

bool removeFileWithCmd(const std::string& path) {
  platform::log("rm -rf " + path + " ");
  return runTool("removeFileWithCmd", {kRemoveTool, "-rf", "--", path});
}

bool copyFileWithCmd(const std::string& source, const std::string& dest) {
  platform::log("cp " + source + " " + dest);
  return runTool("copyFileWithCmd", {kCopyTool, "--", source, dest});
}

bool enlargeAndSaveImageFile(const std::string& source, platform::Size enlargeSize, const std::string& destPath) {
  return writePng(
      resizeImageToSize(enlargeSize, pictureOf(platform::fs::readFile(source, platform::fs::kPictureFileLimit))),
      source, destPath);
}

std::shared_ptr<platform::Image> resizeImageToSize(platform::Size size, const std::shared_ptr<platform::Image>& image) {
  if (!image || size.width <= 0 || size.height <= 0) {
    platform::log("could not scale image");
    return nullptr;
  }
  const double width = image->pixelWidth(), height = image->pixelHeight();
  platform::Rect drawn{0, 0, size.width, size.height};
  if (width != size.width || height != size.height) {
    const double fw = size.width / width, fh = size.height / height;
    const double f = std::min(fw, fh);
    if (fw < fh) {
      drawn = {0, (size.height - height * f) * 0.5, width * f, height * f};
    } else if (fw > fh) {
      drawn = {(size.width - width * f) * 0.5, 0, width * f, height * f};
    } else {
      drawn = {0, 0, width * f, height * f};
    }
  }
  auto result = image->drawnInto(size, drawn);
  if (!result) platform::log("could not scale image");
  return result;
}

}  // namespace FileHelpers
