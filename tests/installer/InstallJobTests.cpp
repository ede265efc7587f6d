// The install job as the detail screen runs it, over an installed plug-in, with the package in the
// cache: it always ends with a result on the screen (whatever it throws), stops at a safe point
// when the program ends, releases no screen off the main thread, and installs the bytes it
// checked whatever is put at the cache path meanwhile.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <system_error>

#include "InstallerFixture.h"
#include "app/DynamicWall/ListView/InstallJob.h"
#include "app/DynamicWall/ListView/PluginFolder.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/facilities/ProgressHUD.h"
#include "shared/tables/CreativeWallpapers.h"

namespace installer_tests {
namespace {

using ui::ProgressHUD;

class InstallJobTest : public InstallFaultTest {
 protected:
  ~InstallJobTest() override { InstallJob::setStepHookForTesting({}); }

  // The catalogue's Halvenor in the package cache; its address.
  std::string cacheHalvenor() {
    const std::string url = packageURL("Halvenor.zip");
    EXPECT_TRUE(platform::fs::copyItem(builtPackage("Halvenor"), cacheFile(url)));
    return url;
  }
  // Installs the cached package of the address from the screen.
  void installCached(SeparateDynamicListViewController& screen, const std::string& url) {
    screen.downloadZipWithUrl(url, sealOf(builtPackage("Halvenor")));
  }
  // The HUD's error goes by itself.
  void expectTheHUDGoes() {
    EXPECT_EQ(ProgressHUD::state(), ProgressHUD::State::Error);
    clock_.advance(5);
    EXPECT_FALSE(ProgressHUD::isVisible());
  }
  // A Halvenor package that is not the catalogue's: the built bundle and one file more.
  std::string substitute() {
    testing_support::writeFile(folder_ + "/substitute.txt", "not what was checked");
    auto entries = bundleEntries("Halvenor");
    entries.push_back({folder_ + "/substitute.txt", "Halvenor.bundle/substitute.txt"});
    pack(folder_ + "/substitute.zip", entries);
    return folder_ + "/substitute.zip";
  }
};

// Whatever the job meets (no memory, a file-system error), in the check or in the install, a
// result reaches the screen and the HUD, which blocks every touch, goes.
TEST_F(InstallJobTest, AJobThatThrowsEndsWithTheErrorAndTheHUDGoes) {
  const struct {
    const char* name;
    const char* step;
    int count;  // throws at this call of the step
    std::function<void()> fault;
    const char* outcome;
    const char* line;
  } cases[] = {
      {"NoMemoryInTheCheck", "checking", 1, [] { throw std::bad_alloc(); }, "Download Error",
       "Package refused: the check of "},
      {"FileSystemErrorInTheInstall", "installing", 6,
       [] { throw std::filesystem::filesystem_error("cannot go on", std::make_error_code(std::errc::io_error)); },
       "Unzip Error", "Unzip failed: the install of "},
  };
  const std::string url = cacheHalvenor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearScreen();
    auto calls = std::make_shared<std::atomic<int>>(0);
    InstallJob::setStepHookForTesting([c, calls](std::string_view step) {
      if (step == c.step && ++*calls == c.count) c.fault();
    });
    installCached(*screen_, url);
    EXPECT_EQ(waitForOutcome(), c.outcome);
    EXPECT_TRUE(console_->contains(c.line));
    EXPECT_TRUE(console_->contains("ended with an exception: "));
    expectTheHUDGoes();
    EXPECT_TRUE(platform::fs::isRegularFile(cacheFile(url)));  // not the package's fault
    EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), old_);
    EXPECT_TRUE(stagingLeftovers().empty());
  }
  InstallJob::setStepHookForTesting({});
  expectOldIntactThenNextInstallSucceeds();
}

// The program's end (finishBackgroundWork, as the application's main calls it on its way out)
// during an install that waits for another one: the job stops before the swap and the end waits
// for it, so nothing is destroyed under it and the old plug-in stays whole.
TEST_F(InstallJobTest, TheProgramsEndStopsTheInstallAtASafePointAndWaitsForIt) {
  const std::string url = cacheHalvenor();
  LockHolder other(root_(PluginFolder::kLockFile));
  ASSERT_TRUE(other.holding());
  auto checked = std::make_shared<std::atomic<bool>>(false);
  InstallJob::setStepHookForTesting([checked](std::string_view step) {
    if (step == "checked") *checked = true;
  });
  installCached(*screen_, url);
  EXPECT_EQ(ProgressHUD::status(), "Unzipping");
  ASSERT_TRUE(platform::dispatch::RunLoop::main().runUntil([&] { return checked->load(); }, 30));
  EXPECT_TRUE(platform::dispatch::finishBackgroundWork(2));
  EXPECT_EQ(waitForOutcome(), "Unzip Error");
  EXPECT_TRUE(console_->contains("Unzip failed: the install was stopped before the new plug-in went in"));
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), old_);
  EXPECT_TRUE(stagingLeftovers().empty());
  EXPECT_TRUE(platform::fs::isRegularFile(cacheFile(url)));
  other.end();
  expectOldIntactThenNextInstallSucceeds();
}

// A detail screen that says on which thread it went.
class WatchedScreen : public SeparateDynamicListViewController {
 public:
  explicit WatchedScreen(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
  ~WatchedScreen() override { destroyed_ = platform::dispatch::isMainThread() ? 1 : 2; }

 private:
  std::atomic<int>& destroyed_;  // 1: on the main thread, 2: on another
};

// The screen popped while its install runs goes at once, on the main thread; the install goes on
// and shows its end.
TEST_F(InstallJobTest, AScreenPoppedDuringTheInstallGoesOnTheMainThread) {
  const std::string url = cacheHalvenor();
  auto& navigation =
      dynamic_cast<ui::NavigationController&>(*delegate_->tabRootViewController()->viewControllers().at(0));
  std::atomic<int> destroyed{0};
  auto screen = std::make_shared<WatchedScreen>(destroyed);
  screen->setWallpaperName(std::string(CreativeWallpapers::kFireworksFirstTheme));
  navigation.pushViewController(screen, false);
  clock_.advance(1);
  LockHolder other(root_(PluginFolder::kLockFile));
  installCached(*screen, url);
  navigation.popViewControllerAnimated(false);
  screen.reset();
  clock_.advance(1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(ProgressHUD::status(), "Unzipping");
  other.end();
  EXPECT_EQ(waitForOutcome(), "Successfully Applyed");
  EXPECT_FALSE(ProgressHUD::isVisible());
  EXPECT_EQ(destroyed, 1);
}

// Between the check and the install (here while it waits for the install lock), another package
// is put at the cache path: renamed over it, the checked bytes are installed all the same; written
// into the very file, the install is refused. Never the substitute.
TEST_F(InstallJobTest, TheBytesCheckedAreTheBytesInstalled) {
  const struct {
    const char* name;
    bool inPlace;
    const char* outcome;
  } cases[] = {{"RenamedOver", false, "Successfully Applyed"}, {"WrittenIntoTheFile", true, "Unzip Error"}};
  const std::string other = substitute();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearScreen();
    const std::string url = cacheHalvenor();
    const std::string cached = cacheFile(url);
    InstallJob::setStepHookForTesting([&](std::string_view step) {
      if (step != "checked") return;
      if (c.inPlace) {
        const auto bytes = platform::fs::readFile(other);
        const int file = ::open(cached.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, bytes->data(), bytes->size()), static_cast<ssize_t>(bytes->size()));
        ::close(file);
      } else {
        ASSERT_TRUE(platform::fs::copyItem(other, cached + ".new"));
        ASSERT_EQ(::rename((cached + ".new").c_str(), cached.c_str()), 0);
      }
    });
    installCached(*screen_, url);
    EXPECT_EQ(waitForOutcome(), c.outcome);
    InstallJob::setStepHookForTesting({});
    EXPECT_FALSE(platform::fs::fileExists(installedBundle("Halvenor") + "/substitute.txt"));
    if (c.inPlace) {
      EXPECT_TRUE(console_->contains("was written into while it was installed"));
      EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), old_);
      EXPECT_FALSE(platform::fs::fileExists(cached));  // what stands there now is no package of use
    } else {
      EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), snapshotOf(builtBundle("Halvenor")));
      platform::fs::removeItem(cached);
    }
    EXPECT_TRUE(stagingLeftovers().empty());
  }
}

}  // namespace
}  // namespace installer_tests
