/*
 * Builds a throwaway device root holding a probe bundle, runs the bundle's launcher in a child
 * process with standard output and error sent to files, and checks what the probe printed. SetUp
 * lays out the bundle once per test, each test writes Info.plist through writeInfo before calling
 * launch, and launch forks, execs the launcher with only FOO=bar as its environment, waits, then
 * reads both files back. The probe prints its pid, arguments and environment, so a matching pid
 * shows the launcher replaced itself with the resource rather than spawning a child.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

namespace {

namespace fs = std::filesystem;

// An unopened file leaves the buffer empty, so a missing output file reads as "".
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits on '\n' only, since the probe writes plain newlines; a last line without a newline is
// still kept.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// pid and status stay -1 when fork fails, which is why every test asserts pid > 0 before looking
// at status.
struct Outcome {
  pid_t pid = -1;
  int status = -1;
  std::string out;
  std::string err;
};

// A bundle "Probe.app" with a copy of the launcher as its main executable and a copy of the probe
// as the resource "bootProbe", lying as an application of a device root whose frameworks folder
// holds the platform library (the launcher finds it relative to its own place).
class LauncherTest : public ::testing::Test {
 protected:
  // The resolved path is used because the expected "argv=" line is built from bundle_ and must
  // match the path the launcher itself reports, even when the temporary folder sits behind a
  // symlink.
  void SetUp() override {
    scratch_ = platform::fs::makeTemporaryDirectory("launcher-test");
    char resolved[PATH_MAX];
    // A fatal failure here stops SetUp, and gtest then skips the test body.
    ASSERT_NE(::realpath(scratch_.c_str(), resolved), nullptr);
    bundle_ = std::string(resolved) + "/Applications/Probe.app";
    fs::create_directories(bundle_);
    fs::create_directories(std::string(resolved) + "/System/Library");
    fs::create_directory_symlink(PLATFORM_FRAMEWORKS_DIR, std::string(resolved) + "/System/Library/Frameworks");
    fs::copy_file(VORPEX_PATH, bundle_ + "/Vorpex");
    fs::copy_file(LAUNCHER_PROBE_PATH, bundle_ + "/bootProbe");
    fs::permissions(bundle_ + "/bootProbe", static_cast<fs::perms>(0755));
  }
  void TearDown() override { platform::fs::removeItem(scratch_); }

  // Takes the dictionary by value so it can add CFBundleExecutable, always "Vorpex", the launcher
  // copy's name; each call overwrites the previous plist, which lets one test loop over several
  // cases.
  void writeInfo(platform::Dictionary info) const {
    info.set("CFBundleExecutable", "Vorpex");
    ASSERT_TRUE(platform::Value(std::move(info)).writeToFile(bundle_ + "/Info.plist"));
  }

  // Starts the bundle's launcher with the given further arguments and the environment FOO=bar.
  Outcome launch(const std::vector<std::string>& arguments) const {
    const std::string launcher = bundle_ + "/Vorpex";
    const std::string outPath = scratch_ + "/out.txt";
    const std::string errPath = scratch_ + "/err.txt";
    // argv holds pointers into texts, so texts must outlive the execve call; argv[0] is the
    // launcher's own path and the list ends in nullptr.
    std::vector<std::string> texts{launcher};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    // The lone FOO=bar entry gives the test something to look for in the probe's "env=" lines.
    char foo[] = "FOO=bar";
    char* envp[] = {foo, nullptr};

    Outcome run;
    run.pid = fork();
    // In the child, 126 marks a failed redirect and 127 a failed exec, both distinct from the
    // probe's 0; _exit skips the parent's exit handlers and buffered gtest output.
    if (run.pid == 0) {
      const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
      execve(launcher.c_str(), argv.data(), envp);
      _exit(127);
    }
    if (run.pid < 0) return run;
    // Retries only when a signal interrupts the wait; any other error leaves status as it was.
    while (waitpid(run.pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    run.out = readText(outPath);
    run.err = readText(errPath);
    return run;
  }

  std::string scratch_;
  std::string bundle_;
};

// For each argument list, the pid line must equal the forked child's pid, argc counts the
// arguments plus one, and argv[0] is the resource path rather than the launcher's; the
// empty-string argument must survive as its own line.
TEST_F(LauncherTest, ExecsTheBootResourceInTheSameProcessWithNoEnvironment) {
  writeInfo({{"CFBundleDisplayName", "Probe"}});
  const std::vector<std::vector<std::string>> argumentLists = {
      {}, {"first argument", "--second", ""}, {"-NSDocumentRevisionsDebugMode", "YES"}};
  for (const auto& arguments : argumentLists) {
    const Outcome run = launch(arguments);
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.err, "");

    std::vector<std::string> expected{"pid=" + std::to_string(run.pid),
                                      "argc=" + std::to_string(arguments.size() + 1),
                                      "argv=" + bundle_ + "/bootProbe"};
    for (const auto& argument : arguments) expected.push_back("argv=" + argument);
    // No "env=" line: nothing of FOO=bar reaches the application.
    EXPECT_EQ(lines(run.out), expected);
  }
}

// Each case leaves the launcher unable to start the resource, yet it must still exit 0 and print
// nothing on either stream; SCOPED_TRACE names the failing case, and every pass rewrites both the
// plist and the mode so cases do not leak into one another.
TEST_F(LauncherTest, ExitsSilentlyWhenTheApplicationCannotBeStarted) {
  const struct {
    const char* what;
    platform::Dictionary info;
    unsigned mode;
  } cases[] = {
      {"display name renamed, resource not", {{"CFBundleDisplayName", "Other"}}, 0755},
      {"no display name", {}, 0755},
      {"resource not executable", {{"CFBundleDisplayName", "Probe"}}, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeInfo(c.info);
    fs::permissions(bundle_ + "/bootProbe", static_cast<fs::perms>(c.mode));
    const Outcome run = launch({"an argument"});
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
