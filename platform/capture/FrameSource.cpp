// Cameras that see pictures of the device: a still, or a folder of frames looped.

#include "platform/capture/FrameSource.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace av {
namespace {

// Decoded frames of a folder are kept up to this many bytes; beyond it they are decoded anew
// each time they come round.
constexpr std::size_t kFolderCacheBytes = 256u * 1024 * 1024;

// A picture of the camera's; a console line names one that cannot be read, when `report` says so.
std::shared_ptr<platform::Image> decode(const std::string& path, bool report = true) {
  std::string why;
  auto image = platform::Image::fromFile(path, &why);
  if (!image && report) platform::log("Camera: cannot read the picture " + path + " (" + why + ")");
  return image;
}

bool isPictureName(const std::string& name) {
  std::string extension = platform::fs::pathExtension(name);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "png" || extension == "jpg" || extension == "jpeg";
}

class PictureSource : public FrameSource {
 public:
  explicit PictureSource(std::string path) : path_(std::move(path)) {}

  std::shared_ptr<platform::Image> frame(std::int64_t) override {
    std::lock_guard lock(mutex_);
    if (!picture_) picture_ = decode(path_);  // a bad file is reported once
    return *picture_;
  }

 private:
  std::mutex mutex_;
  const std::string path_;
  std::optional<std::shared_ptr<platform::Image>> picture_;
};

class FolderSource : public FrameSource {
 public:
  explicit FolderSource(std::vector<std::string> paths)
      : paths_(std::move(paths)), frames_(paths_.size()), tried_(paths_.size(), false) {}

  std::shared_ptr<platform::Image> frame(std::int64_t number) override {
    const auto count = static_cast<std::int64_t>(paths_.size());
    const auto index = static_cast<std::size_t>(((number % count) + count) % count);
    std::lock_guard lock(mutex_);
    if (frames_[index]) return frames_[index];
    const bool reportFailure = !tried_[index];
    tried_[index] = true;
    auto image = decode(paths_[index], reportFailure);
    if (!image) return nullptr;
    const auto bytes = static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight()) * 4;
    if (cachedBytes_ + bytes <= kFolderCacheBytes) {
      frames_[index] = image;
      cachedBytes_ += bytes;
    }
    return image;
  }

 private:
  std::mutex mutex_;
  const std::vector<std::string> paths_;
  std::vector<std::shared_ptr<platform::Image>> frames_;
  std::vector<bool> tried_;
  std::size_t cachedBytes_ = 0;
};

}  // namespace

std::shared_ptr<FrameSource> makePictureSource(std::string hostPath) {
  return std::make_shared<PictureSource>(std::move(hostPath));
}

std::shared_ptr<FrameSource> makeFolderSource(const std::string& hostPath) {
  const auto names = platform::fs::contentsOfDirectory(hostPath);
  if (!names) return nullptr;
  std::vector<std::string> paths;
  for (const std::string& name : *names) {  // sorted by name
    const std::string path = platform::fs::appendingPathComponent(hostPath, name);
    if (isPictureName(name) && platform::fs::isRegularFile(path)) paths.push_back(path);
  }
  if (paths.empty()) return nullptr;
  return std::make_shared<FolderSource>(std::move(paths));
}

}  // namespace av
