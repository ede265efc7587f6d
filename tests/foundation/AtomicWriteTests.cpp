// Atomic writes as the processes around them see them: the temporary file is no child's, the
// temporaries of killed writers go when their folder is next written (held ones stay), and a flush
// that fails is reported, through the file helpers and through the user defaults.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "FsyncSeam.h"
#include "TestSupport.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = platform::fs;

namespace {

class AtomicWriteTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::createDirectory(dir_)); }
  std::string at(const std::string& name) const { return dir_ + "/" + name; }
  std::string text(const std::string& path) const {
    auto bytes = fs::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
  }

  testing_support::TemporaryDeviceRoot root_;
  const std::string dir_ = root_.path() + "/work";
};

// What the descriptor names, as the kernel tells it.
std::string pathOfDescriptor(pid_t pid, const std::string& fd) {
  char target[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + fd;
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

// The files a process holds open.
std::vector<std::string> openFilesOf(pid_t pid) {
  std::vector<std::string> paths;
  for (const std::string& fd :
       fs::contentsOfDirectory("/proc/" + std::to_string(pid) + "/fd").value_or(std::vector<std::string>{}))
    paths.push_back(pathOfDescriptor(pid, fd));
  return paths;
}

// Starts a program as a shell command would (fork, then exec) and returns once it runs the program.
pid_t startChild() {
  int started[2];
  if (::pipe2(started, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(started[1]);
  char byte;
  while (::read(started[0], &byte, 1) > 0) {
  }  // end of file: the exec closed the child's end
  ::close(started[0]);
  return pid;
}

void endChild(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// A child that another thread starts while a write runs (here: while its bytes are flushed) holds
// nothing of it: neither the temporary file nor, so, its lock.
TEST_F(AtomicWriteTest, AChildStartedDuringAWriteHoldsNoneOfItsFiles) {
  std::string temporary;
  std::vector<std::string> childFiles;
  {
    testing_support::FsyncStandIn during([&](int fd) {
      if (temporary.empty()) {
        temporary = pathOfDescriptor(::getpid(), std::to_string(fd));
        const pid_t child = startChild();
        childFiles = openFilesOf(child);
        endChild(child);
      }
      return testing_support::realFsync(fd);
    });
    ASSERT_TRUE(fs::writeFile(at("prefs.plist"), std::string_view("new")));
  }
  ASSERT_EQ(fs::lastPathComponent(fs::deletingLastPathComponent(temporary)), "work") << temporary;
  ASSERT_NE(fs::lastPathComponent(temporary), "prefs.plist");
  ASSERT_FALSE(childFiles.empty());  // its standard streams at least
  for (const std::string& file : childFiles) EXPECT_NE(file, temporary);
  EXPECT_EQ(text(at("prefs.plist")), "new");
}

// The temporaries of writers that were killed go when their folder is next written; those that a
// writer holds (another process, or another descriptor here) stay, and so do other names.
TEST_F(AtomicWriteTest, LeftoverTemporariesAreSweptWhenTheFolderIsNextWritten) {
  const std::string killed = at(".prefs.plist.write-Ab12Cd");
  const std::string killedOther = at(".other.plist.write-Zz0000");
  const std::string heldHere = at(".prefs.plist.write-Hh11Jj");
  const std::string heldElsewhere = at(".prefs.plist.write-Ee22Ff");
  const std::vector<std::string> others = {at("prefs.plist.write-Ab12Cd"), at(".prefs.plist.write-abc"),
                                           at(".prefs.plist.download-Ab12Cd"), at(".prefs.plist.tmp-Ab12Cd")};
  for (const std::string& path : {killed, killedOther, heldHere}) testing_support::writeFile(path, "left");
  for (const std::string& path : others) testing_support::writeFile(path, "other");
  ASSERT_EQ(::mkdir(at(".folder.write-Dd33Gg").c_str(), 0755), 0);

  const int here = ::open(heldHere.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(here, 0);
  ASSERT_EQ(::flock(here, LOCK_EX), 0);
  testing_support::LockHolder other(heldElsewhere);
  ASSERT_TRUE(other.holding());

  ASSERT_TRUE(fs::writeFile(at("prefs.plist"), std::string_view("new")));
  EXPECT_FALSE(fs::fileExists(killed));
  EXPECT_FALSE(fs::fileExists(killedOther));
  EXPECT_TRUE(fs::fileExists(heldHere));
  EXPECT_TRUE(fs::fileExists(heldElsewhere));
  EXPECT_TRUE(fs::isDirectory(at(".folder.write-Dd33Gg")));
  for (const std::string& path : others) EXPECT_EQ(text(path), "other") << path;

  ::close(here);
  other.end();
  ASSERT_TRUE(fs::writeFile(at("prefs.plist"), std::string_view("newer")));
  EXPECT_FALSE(fs::fileExists(heldHere));
  EXPECT_FALSE(fs::fileExists(heldElsewhere));
  EXPECT_EQ(text(at("prefs.plist")), "newer");
}

// A flush that fails, of the file's bytes or of the folder's entry, fails the write: the caller
// that promises its file is on the disk learns that it is not.
TEST_F(AtomicWriteTest, AFailedFlushIsReported) {
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "the folder's flush fails" : "the file's flush fails");
    const std::string path = at("prefs.plist");
    ASSERT_TRUE(fs::writeFile(path, std::string_view("old")));
    platform::UserDefaults defaults("com.example.flush");
    defaults.setObject("customID", "7001");
    {
      testing_support::FsyncStandIn failing(testing_support::FsyncStandIn::failingFor(folder));
      errno = 0;
      EXPECT_FALSE(fs::writeFile(path, std::string_view("new")));
      EXPECT_EQ(errno, EIO);
      EXPECT_FALSE(defaults.synchronize());
      EXPECT_FALSE(fs::flushToDisk(folder ? dir_ : path));
    }
    // A file not on the disk is never put in place of the old one; a folder's entry comes after.
    EXPECT_EQ(text(path), folder ? "new" : "old");
    EXPECT_EQ(fs::contentsOfDirectory(dir_), (std::vector<std::string>{"prefs.plist"}));
    ASSERT_TRUE(fs::writeFile(path, std::string_view("again")));
    EXPECT_EQ(text(path), "again");
    ASSERT_TRUE(defaults.synchronize());
  }
}

}  // namespace
