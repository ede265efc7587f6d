#pragma once
// Fixtures for tests: a device root of its own in a temporary folder, and the console captured.

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"

namespace testing_support {

// Makes a fresh device root for the life of the object and makes it current; removes it after.
class TemporaryDeviceRoot {
 public:
  TemporaryDeviceRoot();
  ~TemporaryDeviceRoot();
  TemporaryDeviceRoot(const TemporaryDeviceRoot&) = delete;
  TemporaryDeviceRoot& operator=(const TemporaryDeviceRoot&) = delete;

  const std::string& path() const { return root_; }
  // The host path of a device path.
  std::string operator()(const std::string& devicePath) const;
  // Writes <root>/device.plist and makes it the current profile.
  void writeProfile(const platform::Dictionary& profile) const;

 private:
  std::string root_;
};

// Captures console lines for the life of the object.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  std::vector<std::string> lines() const;
  bool contains(const std::string& fragment) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  platform::LogSink previous_;
};

// Sends this process's standard error (the file descriptor: the console and what libraries print
// there) to a file for the life of the object, or until text() reads it back.
class StderrToFile {
 public:
  StderrToFile();
  ~StderrToFile();
  StderrToFile(const StderrToFile&) = delete;
  StderrToFile& operator=(const StderrToFile&) = delete;
  // Ends the capture and answers what was written.
  std::string text();

 private:
  void restore();
  std::string path_;
  int saved_ = -1;
};

// A copy of a bundle in `folder` (its files linked, not copied) whose Settings.plist has the given
// entries replaced; returns the copy's path.
std::string mirrorBundle(const std::string& bundle, const std::string& folder, const platform::Dictionary& settings);

// An address on the loopback interface where nothing listens (a port taken and given back).
std::string unusedLoopbackURL();

// A small file system of its own (tmpfs) mounted on a folder for the life of the object, where the
// machine allows it (root with the right to mount); mounted() says whether it is. With `inodes`,
// it holds at most that many files and folders (its own folder among them).
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, std::size_t bytes, std::size_t inodes = 0);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  bool makeReadOnly();
  // Takes up the room left with a file "filler" in it, so that the next write that needs a block
  // fails for want of room; false when nothing could be written.
  bool fillUp();

 private:
  std::string folder_;
  bool mounted_ = false;
};

// A limit on the size of the files this process writes, for the life of the object: a write past it
// fails (EFBIG; SIGXFSZ is ignored meanwhile). It stands in for a full disk where no file system of
// one's own can be mounted. The limit holds for every thread of the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit previous_ {};
  void (*previousHandler_)(int) = nullptr;
};

// Writes a file (and its folders) with the given bytes or text.
void writeFile(const std::string& path, const std::string& contents);

// What may stand where a small file is read, and must not be read: a FIFO without a writer
// (opening it to read waits for one), a link to /dev/zero (it gives without end), a folder, a
// socket, and a regular file larger than `limit` bytes (sparse: it takes no room; `limitText` is
// the limit as fs::readFile writes it, "4 MiB"). `make(path)` puts it there in place of what was;
// `reason` is how fs::readFile says what it is.
struct NotAFile {
  const char* what;
  std::string reason;
  std::function<void(const std::string& path)> make;
};
std::vector<NotAFile> notFiles(std::uint64_t limit, const std::string& limitText);

// Runs `work` (on the calling thread); true when it ends within `seconds`. When it does not, it
// is taken to wait in open() on a FIFO at `fifo`, which a watching thread then opens for writing
// and closes, again and again, so that the work goes on and ends (the answer stays false).
bool endsWithin(double seconds, const std::function<void()>& work, const std::string& fifo);

// Runs a program with an argument vector (no shell: paths and passwords are passed as they are),
// standard input empty, and waits for it. The name is looked up on PATH when it has no slash.
// Answers the exit status: 127 when the program cannot be started, -1 when a signal ended it.
// What it writes to standard output and standard error goes to `output` when given.
int runProgram(const std::vector<std::string>& arguments, std::string* output = nullptr);

// Another process that holds a file's flock (as another application process holds the install
// lock while it installs, or a writer its temporary file), until it is ended (killed) or goes.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path);  // returns once the other process holds the lock
  ~LockHolder() { end(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool holding() const { return pid_ > 0; }
  void end();

 private:
  pid_t pid_ = -1;
};

}  // namespace testing_support
