// Application::main headless with a script: the real main loop under the window system's loop.
// (Its own executable: main hooks the dispatch main loop into the window system's loop for the
// rest of the process, which the manual-clock tests must not share.)

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

class ScriptedDelegate : public ui::ApplicationDelegate {
 public:
  bool didFinishLaunching(ui::Application&) override {
    launched = true;
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window_->setRootViewController(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    platform::dispatch::after(0.01, [this] { timerFired = true; });
    return true;
  }
  std::shared_ptr<ui::Window> window() const override { return window_; }
  bool launched = false;
  bool timerFired = false;

 private:
  std::shared_ptr<ui::Window> window_;
};

int runMain(const std::string& script, std::shared_ptr<ScriptedDelegate> delegate) {
  std::string program = "Tapestra", option = "--script", file = script;
  char* argv[] = {program.data(), option.data(), file.data(), nullptr};
  return ui::Application::main(3, argv, [delegate] { return delegate; });
}

TEST(ApplicationMain, RunsAScriptHeadlessOnTheRealMainLoop) {
  testing_support::TemporaryDeviceRoot root;
  const std::string folder = root.path() + "/run";
  testing_support::writeFile(folder + "/script.txt", "tap 10 10\nwait 0.3\nscreenshot shot.png\ndump tree.json\n");
  auto delegate = std::make_shared<ScriptedDelegate>();
  EXPECT_EQ(runMain(folder + "/script.txt", delegate), 0);
  EXPECT_TRUE(delegate->launched);
  EXPECT_TRUE(delegate->timerFired);  // dispatch timers run while the script waits
  EXPECT_TRUE(std::filesystem::exists(folder + "/shot.png"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/tree.json"));
  EXPECT_FALSE(ui::Application::shared().hasDisplay());
  ui::Application::resetForTesting();
}

// A script that cannot be read as a text file ends the program at once, before anything starts,
// with status 1 and a line naming it: a scripted run must not pass having run nothing.
TEST(ApplicationMain, AScriptThatIsNoTextFileEndsItWithStatusOneAndALineNamingIt) {
  testing_support::TemporaryDeviceRoot root;
  const std::string path = root.path() + "/script.txt";
  auto cases = testing_support::notFiles(platform::fs::kTextFileLimit, "4 MiB");
  cases.push_back({"nothing", "missing", [](const std::string& at) { std::filesystem::remove(at); }});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(path);
    testing_support::ConsoleCapture console;
    auto delegate = std::make_shared<ScriptedDelegate>();
    int status = -1;
    EXPECT_TRUE(testing_support::endsWithin(
        5, [&] { status = runMain(path, delegate); }, path))
        << "it waited";
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(delegate->launched);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Script: cannot read " + path + ": it is " + c.reason});
    ui::Application::resetForTesting();
  }
}

TEST(ApplicationMain, FailingOrMissingScriptEndsWithStatusOne) {
  testing_support::TemporaryDeviceRoot root;
  testing_support::writeFile(root.path() + "/bad.txt", "fly\n");
  EXPECT_EQ(runMain(root.path() + "/bad.txt", std::make_shared<ScriptedDelegate>()), 1);
  ui::Application::resetForTesting();
  EXPECT_EQ(runMain(root.path() + "/none.txt", std::make_shared<ScriptedDelegate>()), 1);
  ui::Application::resetForTesting();
}

}  // namespace
