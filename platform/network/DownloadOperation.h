#pragma once
// A file download: the body goes into a temporary file of the operation's own beside the target
// path, which is moved to the target path when the transfer is complete. It never overwrites: when
// a file is already at the target path at that moment, the operation fails with
// CocoaError::FileWriteFileExists (516) and the existing file stays as it was. A download that
// fails or is cancelled leaves no file at the target path (and removes its temporary file). There
// is no resumption of an earlier partial transfer.
//
// Paths are host paths (resolve device paths with platform::DevicePath first). The response
// object of a successful download is the target path.
//
// A download holds an exclusive lock (flock) on its temporary file while it runs, so that a
// temporary file whose download was killed (the process ended before it could remove it) can be
// told from a live one: removeLeftoverTemporaries removes only files nobody holds. A download's
// limits are its own: the settings "HTTPDownloadLimit" (bytes, else 256 MiB) and, in place of a
// deadline, a least rate (HTTPRequestOperation::setLeastRate): "HTTPDownloadLeastRate" bytes a
// second (else 1024) over each window of "HTTPDownloadRateWindow" seconds (else 60). A slow link
// that keeps receiving takes the time it needs; a peer that dribbles is refused at the end of a
// window, one that stalls by the time-out without data.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/network/HTTPRequestOperation.h"

namespace platform::network {

class DownloadOperation : public HTTPRequestOperation {
 public:
  // Bytes of the last read, read so far and expected, then the same for the file (equal to the
  // first, as a download never resumes). Expected counts are -1 when the length is unknown.
  using ProgressiveBlock = std::function<void(std::int64_t bytesRead, std::int64_t totalBytesRead,
                                              std::int64_t totalBytesExpected, std::int64_t totalBytesReadForFile,
                                              std::int64_t totalBytesExpectedToReadForFile)>;

  static std::shared_ptr<DownloadOperation> create(std::string url, std::string targetPath);
  ~DownloadOperation() override;

  const std::string& targetPath() const { return targetPath_; }
  // The temporary file while the transfer runs ("" before and after); set before the first progress
  // report.
  std::string temporaryPath() const;
  void setProgressiveDownloadProgressBlock(ProgressiveBlock block) { progressive_ = std::move(block); }

  // The main bundle's "HTTPDownloadLimit" setting, else 256 MiB; "HTTPDownloadLeastRate", else 1024
  // bytes a second; "HTTPDownloadRateWindow", else 60 s.
  static std::int64_t defaultDownloadLimit();
  static double defaultLeastRate();
  static double defaultRateWindow();

  // Removes the temporary files of downloads into the folder that no running download holds (left
  // by a process that was killed); the number removed.
  static int removeLeftoverTemporaries(const std::string& folder);

 protected:
  DownloadOperation(std::string url, std::string targetPath);
  std::optional<NetworkError> prepareTransfer() override;
  std::optional<NetworkError> receiveData(const char* bytes, std::size_t length) override;
  void endTransfer() override;
  std::optional<NetworkError> makeResponseObject(platform::Value& responseObject) override;
  void discardOutput() override;
  void reportProgress(std::int64_t bytesRead, std::int64_t totalBytesRead, std::int64_t totalBytesExpected) override;
  void releaseBlocks() override;

 private:
  NetworkError fileError(int errnoValue, const std::string& what) const;
  void closeTemporary();

  std::string targetPath_;
  std::string temporaryPath_;  // written on the network thread before the transfer, read after it
  int fd_ = -1;  // the temporary file, locked: network thread while the transfer runs, main thread after
  ProgressiveBlock progressive_;
};

}  // namespace platform::network
