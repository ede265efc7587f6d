// The command lines of the device's programs: each answers --help with its usage on standard
// output and status 0, and refuses an option it does not know (or one without its value) with
// what is wrong and its usage on standard error and status 2, before it makes anything: run in an
// empty folder, none leaves a file there (run-device used to make ./device-root and start the
// device with the option handed to the application). run-device hands the application --script
// and what follows "--", nothing else.

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <utility>

#include "RunnerFixture.h"
#include "TestSupport.h"

namespace runner_test {
namespace {

namespace fs = std::filesystem;

struct Answer {
  int status = -1;
  std::string out, err;
};

// Runs the program with one argument in `folder`, its two outputs kept apart.
Answer runIn(const std::string& folder, const std::vector<std::string>& command) {
  Answer answer;
  const std::string out = folder + "/../out.txt", err = folder + "/../err.txt";
  std::vector<std::string> shell{"/bin/sh", "-c", "cd \"$0\" && exec \"$@\" >\"" + out + "\" 2>\"" + err + "\"",
                                 folder};
  shell.insert(shell.end(), command.begin(), command.end());
  answer.status = testing_support::runProgram(shell);
  answer.out = readText(out);
  answer.err = readText(err);
  return answer;
}

TEST_F(RunnerTest, EveryProgramAnswersHelpAndRefusesWhatItDoesNotKnow) {
  const std::string root = prepare("programs");
  const struct {
    std::string path;
    const char* name;  // as its usage calls it
    bool script;       // it takes --script FILE
  } programs[] = {
      {RUN_DEVICE, "run-device", true},
      {root + "/System/Library/CoreServices/SpringBoard.app/SpringBoard", "SpringBoard", true},
      {CATALOGUE_SERVICE, "catalogue-service", false},
      {WALLPAPER_VIEWER, "wallpaper-viewer", false},
      {root + "/Applications/Tapestra.app/Vorpex", "Tapestra", true},
  };
  const std::string empty = scratch_ + "/empty";
  fs::create_directories(empty);
  for (const auto& program : programs) {
    SCOPED_TRACE(program.name);
    const std::string usage = std::string("usage: ") + program.name + " ";
    const Answer help = runIn(empty, {program.path, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--help"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const struct {
      std::vector<std::string> arguments;
      std::string complaint;
    } wrong[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--script"}, program.script ? "--script needs a value" : "unknown option \"--script\""},
    };
    for (const auto& w : wrong) {
      std::vector<std::string> command{program.path};
      command.insert(command.end(), w.arguments.begin(), w.arguments.end());
      const Answer refused = runIn(empty, command);
      EXPECT_EQ(refused.status, 2) << w.complaint;
      EXPECT_EQ(refused.out, "");
      EXPECT_EQ(refused.err.rfind(std::string(program.name) + ": " + w.complaint + "\n" + usage, 0), 0u) << refused.err;
    }
    EXPECT_TRUE(fs::is_empty(empty)) << "it left something in the folder it was run in";
  }

  // No secret on a command line, where every user of the machine can read it: the catalogue takes
  // the package password from the device root only. (Refused before the signing key is looked at.)
  const Answer password =
      runIn(empty, {CATALOGUE_SERVICE, "--package-password", "secret", "--signing-key", empty + "/no-key"});
  EXPECT_EQ(password.status, 2) << password.err;
  EXPECT_EQ(password.err.rfind("catalogue-service: unknown option \"--package-password\"\n", 0), 0u) << password.err;

  // What follows "--" is the application's: here its own --help, after which the device ends
  // with the application's status.
  const Answer passed = runIn(empty, {RUN_DEVICE, "--root", root, "--no-prepare", "--", "--help"});
  EXPECT_EQ(passed.status, 0) << passed.out << passed.err;
  EXPECT_NE(passed.out.find("usage: Tapestra "), std::string::npos) << passed.out;
  EXPECT_TRUE(fs::is_empty(empty));
}

// A memory limit under what the home screen needs with its heaviest wallpaper (it then cannot
// start its threads, or aborts, at every start), or a watchdog under a few of its heartbeats
// (it then ends home screens that answer), is refused with the usage; the least of each is taken.
TEST_F(RunnerTest, RunDeviceRefusesAMemoryLimitOrWatchdogTheHomeScreenCannotRunWith) {
  const std::string root = prepare("limits");
  const std::string empty = scratch_ + "/empty";
  fs::create_directories(empty);
  // The least memory, as --help says it for this machine.
  const std::string help = runIn(empty, {RUN_DEVICE, "--help"}).out;
  const std::string before = "with its heaviest wallpaper: ";
  const auto at = help.find(before);
  ASSERT_NE(at, std::string::npos) << help;
  const long least = std::stol(help.substr(at + before.size()));
  EXPECT_NE(help.find(std::to_string(least) + " megabytes here"), std::string::npos) << help;
  EXPECT_GE(least, 384);
  const std::string tooLittle = "--host-memory takes at least " + std::to_string(least) +
                                " megabytes (what the home screen needs with its heaviest wallpaper), not ";
  const std::string tooShort = "--watchdog takes at least 2 seconds (four of the home screen's heartbeats), not ";
  const struct {
    const char* option;
    std::string value;
    std::string complaint;  // "" when it is taken
  } cases[] = {
      {"--host-memory", "64", tooLittle + "\"64\""},
      {"--host-memory", "128", tooLittle + "\"128\""},
      {"--host-memory", std::to_string(least - 1), tooLittle + "\"" + std::to_string(least - 1) + "\""},
      {"--host-memory", std::to_string(least), ""},
      {"--watchdog", "0.0001", tooShort + "\"0.0001\""},
      {"--watchdog", "1.9", tooShort + "\"1.9\""},
      {"--watchdog", "2", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    // Taken, the device starts and ends with the application's --help.
    const Answer answer = runIn(empty, {RUN_DEVICE, "--root", root, "--no-prepare", c.option, c.value, "--", "--help"});
    if (c.complaint.empty()) {
      EXPECT_EQ(answer.status, 0) << answer.out << answer.err;
      EXPECT_NE(answer.out.find("usage: Tapestra "), std::string::npos) << answer.out;
    } else {
      EXPECT_EQ(answer.status, 2);
      EXPECT_EQ(answer.out, "");
      EXPECT_EQ(answer.err.rfind("run-device: " + c.complaint + "\nusage: run-device ", 0), 0u) << answer.err;
    }
  }
  EXPECT_TRUE(fs::is_empty(empty));
}

// --script naming what cannot be read as a text file (a folder, a FIFO): the home screen and the
// application end at once with status 1 and a line naming it, before they start anything. A
// scripted run in CI must not pass having run nothing, nor wait for a writer that never comes.
TEST_F(RunnerTest, AScriptThatIsNoTextFileEndsEachProgramWithStatusOneAndALineNamingIt) {
  constexpr double kRunSeconds = 10;  // each ends at once; a blocked one never does
  const std::string root = prepare("scripts");
  const std::string folder = scratch_ + "/a-folder", fifo = scratch_ + "/a-fifo";
  fs::create_directories(folder);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const struct {
    const char* name;
    std::string path;
    std::vector<std::string> environment;
  } programs[] = {
      {"SpringBoard",
       root + "/System/Library/CoreServices/SpringBoard.app/SpringBoard",
       {"TAPESTRA_DEVICE_ROOT=" + root}},
      {"Tapestra", root + "/Applications/Tapestra.app/Vorpex", {}},
  };
  for (const auto& program : programs) {
    for (const auto& [script, reason] : {std::pair{folder, "a folder"}, std::pair{fifo, "a FIFO"}}) {
      SCOPED_TRACE(std::string(program.name) + " with " + reason);
      Child child = spawn({program.path, "--script", script}, outputPath(program.name), program.environment, true);
      const auto status = child.wait(kRunSeconds);
      EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << child.output();
      EXPECT_NE(child.output().find("Script: cannot read " + script + ": it is " + reason + ", not a regular file\n"),
                std::string::npos)
          << child.output();
    }
  }
}

}  // namespace
}  // namespace runner_test
