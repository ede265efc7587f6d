#pragma once
// The file logger: appends records to "log.txt" in the Logs folder of the user's Library and keeps
// one older generation as "log.txt.bak".
//
// A new or emptied file starts with four header lines; every creation of a logger appends the launch
// banner. A record is "<level tag> <month> <dd HH:mm:ss> [<thread tag>] <message>" ended by CR LF.
// After a write that leaves the file at 1 MiB or more, the next record first rolls the file over.
// The log level and maximum file size are stored and answered only; they change nothing written.
// In the plug-ins' copy of the engine each record is also printed to the console.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/NotificationCenter.h"

class MFLoggerImpl {
 public:
  // The roll-over size of the log file.
  static constexpr std::uint64_t kRollOverSize = 1048576;

  // The process-wide logger over defaultLogFileDirectory(), made on first use, exactly once. It
  // lives until the process ends.
  static MFLoggerImpl& sharedInstance();
  // The Library folder of the user domain on the device plus "Logs".
  static std::string defaultLogFileDirectory();

  // A logger writing into `logFileDirectory` (made with its parents when missing). Writes the header
  // into a new file and the launch banner, and starts observing the date notifications.
  explicit MFLoggerImpl(std::string logFileDirectory);
  ~MFLoggerImpl();
  MFLoggerImpl(const MFLoggerImpl&) = delete;
  MFLoggerImpl& operator=(const MFLoggerImpl&) = delete;

  // Formats one record and appends it. `level` 0 (emergency) to 7 (debug); a larger one is taken
  // as 7.
  void writeMessage(std::string_view message, std::uint64_t level);

  std::uint64_t logLevel() const { return logLevel_.load(); }
  void setLogLevel(std::uint64_t level) { logLevel_.store(level); }
  std::uint64_t maxFileSize() const { return maxFileSize_.load(); }
  void setMaxFileSize(std::uint64_t size) { maxFileSize_.store(size); }

  const std::string& logFileDirectory() const { return logFileDirectory_; }

  // The steps of the logger.
  // The path of "log.txt" (kept; made again while a roll-over is due). Call with the lock held.
  const std::string& logFilePath();
  // Deletes "log.txt.bak"; a failure is ignored.
  void removeBackLogFile();
  // "Jan" to "Dec" for the current month, "???" for anything else.
  static std::string currentMonthName();
  // The current day and time, "dd HH:mm:ss", in the local time zone.
  static std::string currentTime();
  void writeLogHeader();
  // Rolls the file over when due, writes the header into an empty file, then appends the text.
  void writeLogToFile(std::string_view text);
  // One locked append; a failed write or seek is reported on the console and the text is lost.
  void safeWrite(std::string_view text);
  // Handler of the date notifications: reads the month name again.
  void checkDate(const platform::Notification& notification);

 private:
  // Opens the writing descriptor on the current file and stores its end offset.
  void openFile();
  std::string monthName() const;

  const std::string logFileDirectory_;
  std::string logFilePath_;
  std::recursive_mutex fileHandleLock_;
  int fileHandle_ = -1;             // guarded by fileHandleLock_
  std::uint64_t fileSize_ = 0;      // guarded by fileHandleLock_
  bool needsRoll_ = false;          // guarded by fileHandleLock_
  mutable std::mutex monthMutex_;
  std::string currentMonth_;        // guarded by monthMutex_
  std::atomic<std::uint64_t> logLevel_{7};
  std::atomic<std::uint64_t> maxFileSize_{0};
  platform::ObserverToken timeChangeObserver_;
  platform::ObserverToken becomeActiveObserver_;
};
