/*
 * Fixtures that change process-wide state. Each constructor swaps in a test setting (device root,
 * log sink, standard error descriptor, file-size limit, a mounted tmpfs) and its destructor puts
 * the earlier one back, so the objects are meant to live in nested scopes. The free helpers build
 * awkward things on disk, run programs without a shell, and notice work that is stuck opening a
 * FIFO. LockHolder forks a child that holds a flock.
 */
#include "TestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdio>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"

namespace testing_support {

TemporaryDeviceRoot::TemporaryDeviceRoot() : root_(platform::fs::makeTemporaryDirectory("device-root")) {
  // The root is set before the reloads, so the profile and the defaults are read from the new
  // root.
  platform::DevicePath::setRoot(root_);
  platform::DeviceProfile::reload();
  platform::UserDefaults::resetStandard();
}

TemporaryDeviceRoot::~TemporaryDeviceRoot() {
  // The defaults are reset while the root still exists. After the root goes, the default root
  // comes back and the profile is reloaded from it.
  platform::UserDefaults::resetStandard();
  platform::fs::removeItem(root_);
  platform::DevicePath::resetRoot();
  platform::DeviceProfile::reload();
}

std::string TemporaryDeviceRoot::operator()(const std::string& devicePath) const {
  return platform::DevicePath::resolve(devicePath);
}

void TemporaryDeviceRoot::writeProfile(const platform::Dictionary& profile) const {
  // A failing ASSERT here returns only from this function, not from the calling test.
  ASSERT_TRUE(platform::Value(profile).writeToFile(root_ + "/device.plist"));
  platform::DeviceProfile::reload();
}

ConsoleCapture::ConsoleCapture() {
  // The sink may be called on any thread, hence the mutex. The previous sink is kept so the
  // destructor can put it back.
  previous_ = platform::setLogSink([this](std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(text);
  });
}

ConsoleCapture::~ConsoleCapture() { platform::setLogSink(previous_); }

StderrToFile::StderrToFile() : path_(platform::fs::makeTemporaryDirectory("stderr") + "/stderr.txt") {
  // The flush sends text still buffered to the old standard error before the switch.
  std::fflush(stderr);
  saved_ = ::dup(STDERR_FILENO);
  std::FILE* f = std::fopen(path_.c_str(), "w");
  ::dup2(::fileno(f), STDERR_FILENO);
  // Closing the FILE leaves the file open through descriptor 2, which dup2 made.
  std::fclose(f);
}

StderrToFile::~StderrToFile() {
  restore();
  platform::fs::removeItem(platform::fs::deletingLastPathComponent(path_));
}

std::string StderrToFile::text() {
  // Ends the capture first, so later writes go to the real standard error. A file that cannot be
  // read answers an empty string.
  restore();
  auto bytes = platform::fs::readFile(path_);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void StderrToFile::restore() {
  // A negative saved_ means the capture has already been ended, so restore can run from both
  // text() and the destructor.
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  saved_ = -1;
}

std::vector<std::string> ConsoleCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool ConsoleCapture::contains(const std::string& fragment) const {
  std::lock_guard lock(mutex_);
  for (const auto& line : lines_)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

std::string mirrorBundle(const std::string& bundle, const std::string& folder, const platform::Dictionary& settings) {
  namespace stdfs = std::filesystem;
  // The copy is named after the bundle's last path component. Each entry except Settings.plist
  // becomes a symlink, and Settings.plist is written anew.
  const stdfs::path copy = stdfs::path(folder) / stdfs::path(bundle).filename();
  stdfs::create_directories(copy);
  for (const auto& entry : stdfs::directory_iterator(bundle)) {
    if (entry.path().filename() == "Settings.plist") continue;
    stdfs::create_symlink(entry.path(), copy / entry.path().filename());
  }
  const auto stored = platform::Value::fromPlistFile(bundle + "/Settings.plist");
  // A missing or non-dictionary Settings.plist starts from an empty dictionary, and the given
  // entries then replace or add keys.
  platform::Dictionary values = stored && stored->dictionary() ? *stored->dictionary() : platform::Dictionary{};
  for (const auto& [key, value] : settings) values.set(key, value);
  EXPECT_TRUE(platform::Value(values).writeToFile((copy / "Settings.plist").string()));
  return copy.string();
}

std::string unusedLoopbackURL() {
  // Binding with port 0 (the zeroed sin_port) lets the kernel choose a free port, which
  // getsockname reads back. Closing the socket then leaves nothing listening there.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 9;  // discard: closed on a machine without inetd
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port);
}

void writeFile(const std::string& path, const std::string& contents) {
  platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path), true);
  ASSERT_TRUE(platform::fs::writeFile(path, std::string_view(contents), false)) << path;
}

std::vector<NotAFile> notFiles(std::uint64_t limit, const std::string& limitText) {
  // Whatever was at the path goes; its folder is made.
  const auto clear = [](const std::string& path) {
    std::error_code ignored;
    // Errors are ignored, so a path that does not exist yet is fine.
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  };
  return {
      {"a FIFO", "a FIFO, not a regular file",
       [clear](const std::string& path) {
         clear(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
       }},
      {"a link to /dev/zero", "a device, not a regular file",
       [clear](const std::string& path) {
         clear(path);
         ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0) << path;
       }},
      {"a folder", "a folder, not a regular file",
       [clear](const std::string& path) {
         clear(path);
         std::filesystem::create_directories(path + "/inside");
       }},
      {"a socket", "a socket, not a regular file",
       [clear](const std::string& path) {
         clear(path);
         // Bound where the name is short enough for a socket address, then moved into place.
         const std::string folder = platform::fs::makeTemporaryDirectory("socket");
         const std::string bound = folder + "/s";
         const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // At most size - 1 bytes are copied into the zeroed address, so the path stays
         // NUL-terminated.
         bound.copy(address.sun_path, sizeof address.sun_path - 1);
         const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                           ::rename(bound.c_str(), path.c_str()) == 0;
         if (fd >= 0) ::close(fd);
         platform::fs::removeItem(folder);
         ASSERT_TRUE(made) << path;
       }},
      {"a file too large", "larger than " + limitText,
       [clear, limit](const std::string& path) {
         clear(path);
         const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
         // ftruncate to limit + 1 makes a sparse file one byte over the limit: a limit of 4194304
         // gives 4194305 bytes.
         const bool made = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(limit + 1)) == 0;
         if (fd >= 0) ::close(fd);
         ASSERT_TRUE(made) << path;
       }},
  };
}

bool endsWithin(double seconds, const std::function<void()>& work, const std::string& fifo) {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false, waited = false;
  // The watcher waits `seconds` for done. If the work ends in time it returns and waited stays
  // false; otherwise it marks waited and pokes the FIFO every 50 ms until the work ends.
  std::thread watcher([&] {
    std::unique_lock lock(mutex);
    if (ended.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return done; })) return;
    waited = true;
    // A writer that comes and goes lets a reader waiting in open() on, with nothing to read.
    while (!ended.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
      // A non-blocking open for writing fails (ENXIO) when no reader waits, so the poking does no
      // harm before or after the reader arrives.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
  });
  // done is set under the lock before the notify, so the watcher cannot miss it. The join comes
  // before the return because the watcher uses these locals.
  work();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  ended.notify_one();
  watcher.join();
  return !waited;
}

int runProgram(const std::vector<std::string>& arguments, std::string* output) {
  // 127 is the status a shell gives for a command it cannot run.
  if (arguments.empty()) return 127;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int pipeEnds[2] = {-1, -1};
  // With O_CLOEXEC the original pipe ends close at exec. Only the child's dup2 copies on 1 and 2
  // stay open, so the read end sees end of file once the child's output closes.
  if (output != nullptr && ::pipe2(pipeEnds, O_CLOEXEC) != 0) return 127;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output != nullptr) {
    ::close(pipeEnds[1]);
    output->clear();
    char buffer[4096];
    for (;;) {
      // The output is read to the end before the wait, so a child that writes more than the pipe
      // holds is not left blocked.
      const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      output->append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeEnds[0]);
  }
  if (spawned != 0) return 127;
  int status = 0;
  // The wait is retried on EINTR; any other error answers -1.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SmallFileSystem::SmallFileSystem(const std::string& folder, std::size_t bytes, std::size_t inodes) : folder_(folder) {
  platform::fs::createDirectory(folder, true);
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (inodes != 0) options += ",nr_inodes=" + std::to_string(inodes);
  // MS_NOSUID and MS_NODEV are requested. A failed mount, as for a process without the right to
  // mount, leaves mounted_ false, and the other members then do nothing.
  mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
  // MNT_DETACH lets the unmount go through even while files in it are still open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool SmallFileSystem::makeReadOnly() {
  // A remount has to repeat the flags it keeps, so MS_NOSUID and MS_NODEV are given again beside
  // MS_RDONLY.
  return mounted_ &&
         ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

bool SmallFileSystem::fillUp() {
  if (!mounted_) return false;
  const int fd = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Writes 4096-byte blocks until a write fails or writes nothing, as when the space runs out,
  // counting partial writes too.
  const std::string block(4096, 'f');
  std::size_t written = 0;
  for (;;) {
    const ssize_t n = ::write(fd, block.data(), block.size());
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return written > 0;
}

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  // SIGXFSZ is ignored first, so a write past the limit fails with EFBIG instead of killing the
  // process. Only the soft limit changes; the hard limit stays.
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  ::getrlimit(RLIMIT_FSIZE, &previous_);
  struct rlimit limit = previous_;
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &previous_);
  std::signal(SIGXFSZ, previousHandler_);
}

LockHolder::LockHolder(const std::string& path) {
  int ready[2];
  // If the pipe cannot be made, pid_ stays -1, so holding() is false and end() does nothing.
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe";
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls in the child of a threaded process.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // If the child fails to open or lock, it exits without writing. Its end of the pipe closes,
    // and the parent's read sees end of file and reports the failure.
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    (void)!::write(ready[1], "1", 1);
    // The child holds the lock by staying alive, until SIGKILL ends it.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  if (pid_ < 0 || ::read(ready[0], &byte, 1) != 1) {
    ADD_FAILURE() << "the other process holds no lock on " << path;
    end();
  }
  ::close(ready[0]);
}

void LockHolder::end() {
  // pid_ <= 0 covers a child never made and one already ended, so end() may be called again, as
  // the destructor does. Waiting reaps the killed child; its lock goes with it.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace testing_support
