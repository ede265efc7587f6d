#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/HeldTemporary.h"
#include "platform/foundation/Log.h"

namespace platform::fs {
namespace stdfs = std::filesystem;

namespace {

// The mark of the temporary files of atomic writes (see HeldTemporary.h).
constexpr std::string_view kWriteMark = ".write-";

Date toDate(const struct timespec& ts) { return Date{static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9}; }

// Whether anything, even a dangling symbolic link, is at the path.
bool somethingAt(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The path without trailing slashes ("/" stays).
std::string_view trimTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// Where the extension of the last component starts (at its '.'), or npos.
std::size_t extensionDot(std::string_view trimmed) {
  const std::size_t slash = trimmed.rfind('/');
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = trimmed.rfind('.');
  // A leading dot names a hidden file, not an extension; a final dot leaves no extension.
  if (dot == std::string_view::npos || dot <= start || dot + 1 == trimmed.size()) return std::string_view::npos;
  return dot;
}

struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

// "4 MiB", "64 KiB", "100 bytes".
std::string sizeText(std::uint64_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// A read that gave nothing: why goes to `error`, or (a refusal, without `error`) to the console;
// errno tells it too.
std::nullopt_t readFailure(const std::string& path, std::string why, bool refused, int code, std::string* error) {
  if (error != nullptr) {
    *error = std::move(why);
  } else if (refused) {
    log("Not reading " + path + ": it is " + why);
  }
  errno = code;
  return std::nullopt;
}

std::nullopt_t unreadable(const std::string& path, int code, std::string* error) {
  return readFailure(path, std::string("unreadable (") + std::strerror(code) + ")", false, code, error);
}

std::nullopt_t refusal(const std::string& path, mode_t mode, std::string* error) {
  const char* kind = S_ISDIR(mode)                    ? "a folder"
                     : S_ISFIFO(mode)                 ? "a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "something";
  return readFailure(path, std::string(kind) + ", not a regular file", true, S_ISDIR(mode) ? EISDIR : EINVAL, error);
}

std::nullopt_t tooLarge(const std::string& path, std::uint64_t limit, std::string* error) {
  return readFailure(path, "larger than " + sizeText(limit), true, EFBIG, error);
}

}  // namespace

bool fileExists(const std::string& path, bool* isDirectory) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    if (isDirectory) *isDirectory = false;
    return false;
  }
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
  return true;
}

bool isDirectory(const std::string& path) {
  bool dir = false;
  return fileExists(path, &dir) && dir;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool createDirectory(const std::string& path, bool withIntermediates) {
  if (path.empty()) return false;
  std::error_code ec;
  if (withIntermediates) {
    stdfs::create_directories(path, ec);
    return !ec && isDirectory(path);
  }
  return stdfs::create_directory(path, ec) && !ec;
}

bool removeItem(const std::string& path) {
  if (path.empty() || !somethingAt(path)) return false;
  std::error_code ec;
  stdfs::remove_all(path, ec);
  return !ec;
}

bool copyItem(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty() || !somethingAt(from) || somethingAt(to)) return false;
  std::error_code ec;
  stdfs::copy(from, to, stdfs::copy_options::recursive | stdfs::copy_options::copy_symlinks, ec);
  return !ec;
}

bool moveItem(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty() || !somethingAt(from) || somethingAt(to)) return false;
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  // Another file system: copy, then remove the original (or the partial copy on failure).
  if (!copyItem(from, to)) {
    removeItem(to);
    return false;
  }
  return removeItem(from);
}

std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path) {
  std::error_code ec;
  stdfs::directory_iterator it(path, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (; it != stdfs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    names.push_back(it->path().filename().string());
  }
  if (ec) return std::nullopt;
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<Data> readFile(const std::string& path, std::uint64_t limit, std::string* error) {
  // O_NONBLOCK: a FIFO opens at once, without waiting for a writer; O_NOCTTY: a terminal opened
  // here does not become the process's.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR) return readFailure(path, "missing", false, code, error);
    struct stat st;  // a socket cannot be opened at all: say what it is
    if (code == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return refusal(path, st.st_mode, error);
    return unreadable(path, code, error);
  }
  const FileCloser closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return unreadable(path, errno, error);
  if (!S_ISREG(st.st_mode)) return refusal(path, st.st_mode, error);
  if (static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0)) > limit) return tooLarge(path, limit, error);
  Data data;
  data.reserve(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)));
  std::uint8_t buffer[65536];
  for (;;) {
    // Files of the kernel tell no size, and a file may grow while it is read: what it gives counts.
    const std::uint64_t left = limit - data.size();  // one byte past it tells a file that goes on
    const std::size_t room = left < sizeof buffer ? static_cast<std::size_t>(left) + 1 : sizeof buffer;
    const ssize_t n = ::read(fd, buffer, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unreadable(path, errno, error);
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > limit) return tooLarge(path, limit, error);
    data.insert(data.end(), buffer, buffer + n);
  }
  return data;
}

std::optional<std::string> readTextFile(const std::string& path, std::uint64_t limit, std::string* error) {
  auto bytes = readFile(path, limit, error);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool writeFile(const std::string& path, const Data& bytes, bool atomic) {
  if (path.empty()) return false;
  if (!atomic) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, bytes.data(), bytes.size());
    return (::close(fd) == 0) && ok;
  }
  // A temporary file beside the destination, flushed to the disk and renamed over it, then the
  // folder flushed: readers, and the disk after a crash, hold the old file or the new one whole.
  // A failed write leaves the old file as it was. The temporary file is held until it has been
  // renamed, so that leftovers of writers that were killed (swept here first) can be told from it.
  const std::string target(trimTrailingSlashes(path));
  const std::string folder = deletingLastPathComponent(target);
  removeUnheldTemporaries(folder.empty() ? "." : folder, kWriteMark);
  std::string temp = temporaryPattern(target, kWriteMark);
  const int fd = makeHeldTemporary(temp);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0 &&
                  ::rename(temp.c_str(), target.c_str()) == 0;
  const int error = errno;
  if (!ok) ::unlink(temp.c_str());
  ::close(fd);  // lets the temporary file go, now that it is gone or in place
  errno = error;
  if (!ok) return false;
  // The new file stands; until the folder's entry is on the disk too, a crash may bring back the old one.
  return flushToDisk(folder.empty() ? "." : folder);
}

bool writeFile(const std::string& path, std::string_view text, bool atomic) {
  return writeFile(path, Data(text.begin(), text.end()), atomic);
}

bool flushToDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::fsync(fd) == 0;
  ::close(fd);
  return flushed;
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<Date> modificationDate(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return toDate(st.st_mtim);
}

std::optional<Date> creationDate(const std::string& path) {
  struct statx stx;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &stx) == 0) {
    const struct statx_timestamp& t = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_ctime;
    return Date{static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9};
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return toDate(st.st_ctim);
}

bool setModificationDate(const std::string& path, Date date) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  double whole = 0;
  const double fraction = std::modf(date.secondsSince1970, &whole);
  times[1].tv_sec = static_cast<time_t>(whole);
  times[1].tv_nsec = static_cast<long>(fraction * 1e9);
  if (times[1].tv_nsec < 0) {
    times[1].tv_sec -= 1;
    times[1].tv_nsec += 1000000000L;
  }
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::string lastPathComponent(std::string_view path) {
  const std::string_view trimmed = trimTrailingSlashes(path);
  if (trimmed == "/") return "/";
  const std::size_t slash = trimmed.rfind('/');
  return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

std::string collapsingSlashes(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path)
    if (c != '/' || out.empty() || out.back() != '/') out.push_back(c);
  return out;
}

std::string standardizedPath(std::string_view path) {
  std::string text(path);
  if (text.empty() || text.front() != '/') {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(text.empty() ? "." : text, error);
    if (!error) text = absolute.string();
  }
  text = collapsingSlashes(text);
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string deletingLastPathComponent(std::string_view path) {
  const std::string_view trimmed = trimTrailingSlashes(path);
  if (trimmed == "/") return "/";
  std::size_t slash = trimmed.rfind('/');
  if (slash == std::string_view::npos) return "";
  std::string_view parent = trimmed.substr(0, slash);
  while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
  return parent.empty() ? "/" : std::string(parent);
}

std::string pathExtension(std::string_view path) {
  const std::string_view trimmed = trimTrailingSlashes(path);
  const std::size_t dot = extensionDot(trimmed);
  return dot == std::string_view::npos ? std::string() : std::string(trimmed.substr(dot + 1));
}

std::string deletingPathExtension(std::string_view path) {
  const std::string_view trimmed = trimTrailingSlashes(path);
  const std::size_t dot = extensionDot(trimmed);
  return std::string(dot == std::string_view::npos ? trimmed : trimmed.substr(0, dot));
}

std::string appendingPathComponent(std::string_view path, std::string_view component) {
  while (!component.empty() && component.front() == '/') component.remove_prefix(1);
  component = component.empty() ? component : trimTrailingSlashes(component);
  std::string result(trimTrailingSlashes(path));
  if (component.empty()) return result;
  if (!result.empty() && result.back() != '/') result.push_back('/');
  result.append(component);
  return result;
}

std::string expandTilde(std::string_view path) {
  if (path.empty() || path.front() != '~' || (path.size() > 1 && path[1] != '/')) return std::string(path);
  std::string home = DevicePath::resolve("/var/mobile");
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home + std::string(path.substr(1));
}

std::string makeTemporaryDirectory(std::string_view prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp) ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string pattern = base + "/" + std::string(prefix) + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace platform::fs
