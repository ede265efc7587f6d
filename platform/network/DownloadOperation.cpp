/*
 * Downloads a URL's body into a file. prepareTransfer makes a held temporary file beside the
 * target and must come first, since receiveData writes to its descriptor. On success
 * makeResponseObject renames the temporary to the target without replacing an existing file and
 * answers with the target path; otherwise discardOutput or the destructor closes and removes it.
 * The size limit and least transfer rate come from bundle settings, with fallbacks and upper
 * bounds, in place of a deadline.
 */
#include "platform/network/DownloadOperation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/HeldTemporary.h"

namespace platform::network {

namespace {

// 256 << 20 is 268,435,456 bytes, the limit when no setting is given.
constexpr std::uint64_t kFallbackDownloadLimit = std::uint64_t{256} << 20;
// 64 << 30 is 68,719,476,736 bytes, the largest limit a setting may give.
constexpr std::uint64_t kLargestDownloadLimit = std::uint64_t{64} << 30;
constexpr double kFallbackLeastRate = 1024;
constexpr double kLargestLeastRate = 1 << 30;
constexpr double kFallbackRateWindow = 60;
constexpr std::string_view kTemporaryMark = ".download-";

// Renames without replacing: fails with EEXIST when the target exists. Where the file system
// cannot rename that way, a hard link followed by removing the old name does the same.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL or ENOSYS means the flag or the call is not supported; any other error, EEXIST
  // included, is returned unchanged.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // link also fails with EEXIST when the target exists, so the fallback keeps the no-replace rule.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

std::shared_ptr<DownloadOperation> DownloadOperation::create(std::string url, std::string targetPath) {
  return std::shared_ptr<DownloadOperation>(new DownloadOperation(std::move(url), std::move(targetPath)));
}

DownloadOperation::DownloadOperation(std::string url, std::string targetPath)
    : HTTPRequestOperation(std::move(url)), targetPath_(std::move(targetPath)) {
  setMaximumContentLength(defaultDownloadLimit());
  // Bound by its progress, not by a deadline: a slow link that keeps receiving may take its time.
  setDeadline(0);
  setLeastRate(defaultLeastRate(), defaultRateWindow());
}

std::int64_t DownloadOperation::defaultDownloadLimit() {
  // The cap keeps the unsigned setting within the range of the signed result.
  return static_cast<std::int64_t>(
      platform::Bundle::mainBundle()->countSetting("HTTPDownloadLimit", kFallbackDownloadLimit, kLargestDownloadLimit));
}

double DownloadOperation::defaultLeastRate() {
  return platform::Bundle::mainBundle()->positiveSetting("HTTPDownloadLeastRate", kFallbackLeastRate, kLargestLeastRate);
}

double DownloadOperation::defaultRateWindow() {
  return platform::Bundle::mainBundle()->positiveSetting("HTTPDownloadRateWindow", kFallbackRateWindow,
                                                       kLongestSettingSeconds);
}

// Only marked temporaries no one holds are removed, so the open, held file of a running download
// stays.
int DownloadOperation::removeLeftoverTemporaries(const std::string& folder) {
  return platform::fs::removeUnheldTemporaries(folder, kTemporaryMark);
}

DownloadOperation::~DownloadOperation() {
  if (fd_ >= 0) ::close(fd_);
  // temporaryPath_ is cleared after a successful move, so only an unfinished temporary is removed
  // here.
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

std::string DownloadOperation::temporaryPath() const { return temporaryPath_; }

NetworkError DownloadOperation::fileError(int errnoValue, const std::string& what) const {
  // Unlisted errno values, EIO for one, map to FileWriteUnknown; ENOSPC and EDQUOT both map to
  // FileWriteOutOfSpace.
  int code = CocoaError::FileWriteUnknown;
  if (errnoValue == ENOENT) code = CocoaError::FileNoSuchFile;
  if (errnoValue == EACCES || errnoValue == EPERM || errnoValue == EROFS) code = CocoaError::FileWriteNoPermission;
  if (errnoValue == ENOSPC || errnoValue == EDQUOT) code = CocoaError::FileWriteOutOfSpace;
  return NetworkError::file(code, what + ": " + std::strerror(errnoValue), url());
}

std::optional<NetworkError> DownloadOperation::prepareTransfer() {
  // Beside the target, so that the finished file is renamed into place in one step.
  std::string path = platform::fs::temporaryPattern(targetPath_, kTemporaryMark);
  fd_ = platform::fs::makeHeldTemporary(path);
  if (fd_ < 0) {
    const std::string folder = platform::fs::deletingLastPathComponent(targetPath_);
    return fileError(errno, "The download's temporary file cannot be made in " + folder);
  }
  // Set only once the file exists, so cleanup unlinks nothing that was never made.
  temporaryPath_ = path;
  ::fchmod(fd_, 0644);  // made private; the finished file is an ordinary one
  return std::nullopt;
}

std::optional<NetworkError> DownloadOperation::receiveData(const char* bytes, std::size_t length) {
  // Handles short writes: 8192 bytes written as 4096 then 4096 advance the pointer each time;
  // EINTR retries, and any other error ends with a file error.
  while (length > 0) {
    const ssize_t written = ::write(fd_, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return fileError(errno, "The download cannot be written to " + temporaryPath_);
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return std::nullopt;
}

void DownloadOperation::endTransfer() {
  // The file stays open, and so locked, until it is moved to the target or removed.
}

void DownloadOperation::closeTemporary() {
  if (fd_ >= 0) ::close(fd_);
  // Resetting to -1 keeps the destructor and later calls from closing the descriptor again.
  fd_ = -1;
}

std::optional<NetworkError> DownloadOperation::makeResponseObject(platform::Value& responseObject) {
  // The temporary is still open while it is renamed, so it stays held until it has its final name.
  const int result = renameNoReplace(temporaryPath_, targetPath_);
  if (result == 0) closeTemporary();  // else discardOutput follows
  if (result == EEXIST) {
    const std::string name = platform::fs::lastPathComponent(targetPath_);
    return NetworkError::file(CocoaError::FileWriteFileExists,
                              "\"" + name + "\" couldn't be moved because an item with the same name already exists.",
                              url());
  }
  if (result != 0) return fileError(result, "The download cannot be moved to " + targetPath_);
  // Clearing the path keeps the destructor and discardOutput from unlinking the name again.
  temporaryPath_.clear();
  responseObject = platform::Value(targetPath_);
  return std::nullopt;
}

void DownloadOperation::discardOutput() {
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  // Clearing the path lets a second call do nothing.
  temporaryPath_.clear();
  closeTemporary();
}

void DownloadOperation::reportProgress(std::int64_t bytesRead, std::int64_t totalBytesRead,
                                       std::int64_t totalBytesExpected) {
  HTTPRequestOperation::reportProgress(bytesRead, totalBytesRead, totalBytesExpected);
  // The progressive block runs after the base report and receives the totals twice: in the second
  // and third arguments and again in the last two.
  if (progressive_) progressive_(bytesRead, totalBytesRead, totalBytesExpected, totalBytesRead, totalBytesExpected);
}

void DownloadOperation::releaseBlocks() {
  HTTPRequestOperation::releaseBlocks();
  // Dropping the block also drops whatever it captured.
  progressive_ = nullptr;
}

}  // namespace platform::network
