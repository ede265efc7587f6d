/*
 * Writes log records for the whole process into "log.txt" in a Logs folder under the device's
 * Library, through one shared instance that call_once creates and that is never freed.
 * writeMessage builds each record as "<tag> <month> dd HH:mm:ss [thread] message\r\n", and
 * writeLogToFile and safeWrite append it under fileHandleLock_. After every write, safeWrite
 * re-reads the file size and sets needsRoll_ once the size reaches kRollOverSize. The next
 * writeLogToFile then turns the file into "log.txt.bak", replacing any older backup, and starts an
 * empty file that gets the header. The month name is cached under monthMutex_ and refreshed by
 * checkDate on notifications, while the day and time are formatted for each record.
 */
#include "engine/MFLog/MFLoggerImpl.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Device.h"

namespace {

namespace dispatch = platform::dispatch;

// Indexed by level: 0 gives "<M>" and 7 gives "<D>".
constexpr std::array<const char*, 8> kLevelTags = {"<M>", "<A>", "<C>", "<E>", "<W>", "<N>", "<I>", "<D>"};
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr mode_t kFileMode = 0644;

// Fractional seconds are dropped, so the formatters always see whole seconds.
platform::Date now() { return platform::Date{std::floor(dispatch::wallNow())}; }

// A text of the main bundle's Info.plist; "(null)" when it is missing, as a missing object prints.
std::string infoString(std::string_view key) {
  // stringOr supplies "(null)" when the key is absent or its value is not text.
  return platform::Bundle::mainBundle()->objectForInfoDictionaryKey(key).stringOr("(null)");
}

// The first `count` characters of a UTF-8 text (continuation bytes stay with their character).
std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx, and only other bytes start a character.
    const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    // Example: "worker" with count 4 meets "e" at index 4 as the fifth character start and returns
    // "work"; a name of four characters or fewer comes back whole.
    if (startsCharacter && characters++ == count) return text.substr(0, i);
  }
  return text;
}

// "main" on the main thread; else the thread's name cut to 4 characters, or "null" without one.
std::string threadTag() {
  if (dispatch::isMainThread()) return "main";
  const std::optional<std::string> name = dispatch::currentThreadNameIfSet();
  if (!name) return "null";
  return firstCharacters(*name, 4);
}

bool writeAll(int fd, std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // write may store only part of the text, so the loop continues from where it stopped.
    const ssize_t n = ::write(fd, p, left);
    // A write interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      // A zero-byte write would make the loop spin forever, so it is reported as EIO instead.
      errno = EIO;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

void reportWriteFailure(int error) {
  platform::logf("Writedata exception %s %s", "NSFileHandleOperationException", std::strerror(error));
}

}  // namespace

MFLoggerImpl& MFLoggerImpl::sharedInstance() {
  static std::once_flag once;
  static MFLoggerImpl* shared = nullptr;  // never destroyed: it serves until the process ends
  // Concurrent first calls wait until the single construction has finished.
  std::call_once(once, [] { shared = new MFLoggerImpl(defaultLogFileDirectory()); });
  return *shared;
}

std::string MFLoggerImpl::defaultLogFileDirectory() {
  // "~/Library" is expanded and mapped under the device root, and the records go to its Logs
  // sub-folder.
  const std::string library = platform::DevicePath::resolve(platform::fs::expandTilde("~/Library"));
  return platform::fs::appendingPathComponent(library, "Logs");
}

MFLoggerImpl::MFLoggerImpl(std::string logFileDirectory) : logFileDirectory_(std::move(logFileDirectory)) {
  {
    std::lock_guard lock(fileHandleLock_);
    // The folder is created when missing, so the open calls below can succeed.
    if (!platform::fs::isDirectory(logFileDirectory_)) platform::fs::createDirectory(logFileDirectory_, true);
    const std::string& path = logFilePath();
    bool isNew = false;
    // The empty file is created here only to learn whether the log is new; an existing log keeps
    // its content and gets no second header.
    if (!platform::fs::fileExists(path)) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
      if (fd >= 0) {
        ::close(fd);
        isNew = true;
      }
    }
    // The file is opened for appending, and the size of an existing file is read at once.
    openFile();
    {
      std::lock_guard monthLock(monthMutex_);
      // The month is filled in before the first write, since every record uses the cached value.
      currentMonth_ = currentMonthName();
    }
    if (isNew) writeLogHeader();
    // The banner is written at every launch, after the header when the file is new.
    safeWrite("\r\n\r\n######################## Application(V" + infoString("CFBundleVersion") +
              ") launched ########################\r\n");
  }
  logLevel_.store(7);
  auto& center = platform::NotificationCenter::defaultCenter();
  // Both notifications refresh the cached month, so a new month or a clock change shows in later
  // records.
  auto handler = [this](const platform::Notification& notification) { checkDate(notification); };
  timeChangeObserver_ = platform::ObserverToken(
      center.addObserver("UIApplicationSignificantTimeChangeNotification", handler), &center);
  becomeActiveObserver_ =
      platform::ObserverToken(center.addObserver("UIApplicationDidBecomeActiveNotification", handler), &center);
}

MFLoggerImpl::~MFLoggerImpl() {
  // The observers are removed before the file closes, so no checkDate call can run during
  // destruction.
  timeChangeObserver_.reset();
  becomeActiveObserver_.reset();
  std::lock_guard lock(fileHandleLock_);
  if (fileHandle_ >= 0) ::close(fileHandle_);
}

void MFLoggerImpl::writeMessage(std::string_view message, std::uint64_t level) {
  // Any level above 7 uses the "<D>" tag; for example, 9 clamps to index 7.
  const char* levelTag = kLevelTags[level < kLevelTags.size() ? level : kLevelTags.size() - 1];
  std::string record;
  record.reserve(message.size() + 40);
  // Example record: "<E> Mar 05 14:02:09 [main] disk full\r\n".
  record.append(levelTag).append(" ").append(monthName()).append(" ").append(currentTime());
  record.append(" [").append(threadTag()).append("] ").append(message).append("\r\n");
#if defined(TAPESTRA_PLUGIN_BUILD)
  // The console adds its own line end.
  platform::log(std::string_view(record).substr(0, record.size() - 2));
#endif
  writeLogToFile(record);
}

const std::string& MFLoggerImpl::logFilePath() {
  // The path is rebuilt when it is empty or while a roll is pending; it always names "log.txt" in
  // the log folder.
  if (logFilePath_.empty() || needsRoll_) logFilePath_ = platform::fs::appendingPathComponent(logFileDirectory_, "log.txt");
  return logFilePath_;
}

void MFLoggerImpl::removeBackLogFile() {
  std::lock_guard lock(fileHandleLock_);
  ::unlink((logFilePath() + ".bak").c_str());
}

std::string MFLoggerImpl::currentMonthName() {
  static const platform::DateFormatter monthFormatter("MM");
  int month = 0;
  // The month comes as two digits, such as "03", which is read as 3 and mapped to "Mar".
  const std::string text = monthFormatter.stringFromDate(now());
  if (std::sscanf(text.c_str(), "%d", &month) != 1) month = 0;
  if (month < 1 || month > 12) return "???";
  return kMonthNames[static_cast<std::size_t>(month - 1)];
}

std::string MFLoggerImpl::currentTime() {
  // The formatter is built once and reused for every record.
  static const platform::DateFormatter timeFormatter("dd HH:mm:ss");
  return timeFormatter.stringFromDate(now());
}

void MFLoggerImpl::writeLogHeader() {
  const ui::Device& device = ui::Device::current();
  // The header holds the application name and version from Info.plist, plus the device model and
  // system version.
  safeWrite("# Application: " + infoString("CFBundleName") + "\r\n# Version: " + infoString("CFBundleVersion") +
            "\r\n# Device: " + device.model() + "\r\n# System: " + device.systemVersion() + "\r\n");
}

void MFLoggerImpl::writeLogToFile(std::string_view text) {
  // The lock covers the empty-file check too, so that two threads never both write the header.
  std::lock_guard lock(fileHandleLock_);
  // The roll happens here, under the lock, after the previous write reached kRollOverSize: the old
  // backup is deleted, the current file is renamed to the backup, and a fresh empty file is
  // opened.
  if (needsRoll_) {
    if (fileHandle_ >= 0) ::close(fileHandle_);
    fileHandle_ = -1;
    removeBackLogFile();
    needsRoll_ = false;
    const std::string& path = logFilePath();
    if (platform::fs::fileExists(path)) ::rename(path.c_str(), (path + ".bak").c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    if (fd >= 0) ::close(fd);
    openFile();
  }
  if (fileHandle_ >= 0) {
    // The size is read from the file itself, so a file emptied by any means gets the header before
    // the next record.
    const off_t end = ::lseek(fileHandle_, 0, SEEK_END);
    if (end < 0) {
      reportWriteFailure(errno);
      return;
    }
    fileSize_ = static_cast<std::uint64_t>(end);
    // Example: right after a roll the file is 0 bytes, so the header comes before the record.
    if (fileSize_ == 0) writeLogHeader();
  }
  safeWrite(text);
}

void MFLoggerImpl::safeWrite(std::string_view text) {
  std::lock_guard lock(fileHandleLock_);
  // Nothing is written while no file is open, for example after a failed open.
  if (fileHandle_ < 0) return;
  if (!writeAll(fileHandle_, text)) {
    reportWriteFailure(errno);
    return;
  }
  const off_t end = ::lseek(fileHandle_, 0, SEEK_END);
  if (end < 0) {
    reportWriteFailure(errno);
    return;
  }
  fileSize_ = static_cast<std::uint64_t>(end);
  // The roll is only flagged here and happens at the next writeLogToFile, so the file can exceed
  // kRollOverSize by one record.
  needsRoll_ = fileSize_ >= kRollOverSize;
}

void MFLoggerImpl::checkDate(const platform::Notification& /*notification*/) {
  // The month is formatted before the lock is taken, so the mutex is held only for the swap.
  std::string month = currentMonthName();
  std::lock_guard lock(monthMutex_);
  currentMonth_ = std::move(month);
}

void MFLoggerImpl::openFile() {
  // O_APPEND makes every write land at the end of the file, even if the offset has moved.
  fileHandle_ = ::open(logFilePath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode);
  if (fileHandle_ < 0) return;
  const off_t end = ::lseek(fileHandle_, 0, SEEK_END);
  // A failed seek leaves the recorded size at 0.
  fileSize_ = end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

std::string MFLoggerImpl::monthName() const {
  // Returns a copy under the lock, since checkDate may replace the text from a notification
  // handler.
  std::lock_guard lock(monthMutex_);
  return currentMonth_;
}
