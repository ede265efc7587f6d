// Safe mode: a bundle whose code was running (or whose wallpaper was drawing) when the home screen
// went down is counted a fault at the next start and turned off: until the next respring, and
// after another fault until it is chosen again or installed anew; a wallpaper ended in order
// leaves nothing. No mark (or no record of a fault) on the disk, no plug-in code; with the plug-ins
// off, none either.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FsyncSeam.h"
#include "HomeFixture.h"
#include "device/home/HomePreferences.h"
#include "device/home/InstalledWallpapers.h"
#include "device/home/WallpaperBundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

namespace home_test {
namespace {

using home::WallpaperChoice;

bool markStands() { return platform::fs::fileExists(home::HomePreferences::markPath()); }
bool drawingRecordStands() { return platform::fs::fileExists(home::HomePreferences::drawingPath()); }

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(HomeTest, ABundleThatTookTheHomeScreenDownIsSkippedUntilInstalledAnew) {
  const std::string bundle = install("TintTest");
  home::HomePreferences preferences;
  preferences.setChoice(WallpaperChoice{"TintTest", 2});
  preferences.markLoading(*home::inspectWallpaperBundle(bundle).value);  // the run that went down

  startHome();
  EXPECT_TRUE(console_.contains("Safe mode: TintTest.bundle took the home screen down"));
  EXPECT_TRUE(console_.contains("Safe mode: skipping " + bundle));
  EXPECT_TRUE(home_->installed().empty());
  EXPECT_TRUE(calls("TintTest").empty());  // its code did not run
  EXPECT_TRUE(looksStock(screenColor(160, 250)));
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"TintTest", 2}));

  // The same library again: still skipped.
  window_->setHidden(true);
  startHome();
  EXPECT_TRUE(home_->installed().empty());

  // Installed anew (a new library file): shown again.
  std::filesystem::remove(bundle + "/TintTest");
  install("TintTest");
  window_->setHidden(true);
  startHome();
  ASSERT_NE(home_->wallpaper(), nullptr);
  EXPECT_EQ(screenColor(160, 250), kTintPreset2);
}

TEST_F(HomeTest, TheMarkGoesOnceFramesHaveBeenDrawn) {
  install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 1});
  startHome();
  EXPECT_TRUE(markStands());
  clock_.advance(home::HomeScreenController::kFrameSeconds * (home::HomeScreenController::kFramesBeforeTrust - 1));
  EXPECT_TRUE(markStands());
  clock_.advance(home::HomeScreenController::kFrameSeconds);
  EXPECT_FALSE(markStands());
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  EXPECT_TRUE(drawingRecordStands());  // until the wallpaper ends in order
  home_->stop();
  EXPECT_FALSE(drawingRecordStands());
}

TEST_F(HomeTest, AWallpaperEndedInOrderLeavesNoMark) {
  install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 1});
  startHome();
  home_->stop();  // as on a termination signal, before any frame
  EXPECT_FALSE(markStands());
  EXPECT_FALSE(drawingRecordStands());
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  window_->setHidden(true);
  startHome();
  EXPECT_NE(home_->wallpaper(), nullptr);
}

// A wallpaper that has drawn its frames leaves the drawing record, which goes only when it is ended
// in order: any other end of the home screen (a crash, a hang ended by the watchdog, an exit
// nobody asked for), however long it had drawn, counts against it.
TEST_F(HomeTest, ADrawingRecordCountsAgainstTheWallpaperWhateverEndedTheHomeScreen) {
  const std::string bundle = install("TintTest");
  const struct {
    bool afterHang;
    const char* said;
  } cases[] = {
      {false,
       "Safe mode: TintTest.bundle took the home screen down while it was drawing; it is off until the next "
       "respring: respring to bring it back"},
      // Its second fault (the respring in between brought it back).
      {true,
       "Safe mode: TintTest.bundle stopped answering while it was drawing (2 faults); it is off until it is "
       "chosen again"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.afterHang ? "after a hang" : "after a crash or an exit");
    home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 2});
    startHome();
    ASSERT_NE(home_->wallpaper(), nullptr);
    clock_.advance(home::HomeScreenController::kFrameSeconds * home::HomeScreenController::kFramesBeforeTrust);
    ASSERT_TRUE(drawingRecordStands());
    endHomeWithoutOrder();

    startHome({.afterHang = c.afterHang});
    EXPECT_TRUE(console_.contains(c.said));
    EXPECT_FALSE(drawingRecordStands());
    EXPECT_TRUE(home_->installed().empty());
    EXPECT_TRUE(looksStock(screenColor(160, 250)));
    home_->endInOrder();  // a respring: on again
  }
}

// Every fault counts, on the disk: the first turns the wallpaper off until the next respring; any
// later one until it is chosen again or installed anew. Off, it is listed, marked, and has its tile.
TEST_F(HomeTest, TheFirstFaultTurnsAWallpaperOffUntilTheNextRespringTheNextUntilItIsChosenAgain) {
  const std::string bundle = install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 2});
  const auto fault = [&] {  // the home screen goes down while the wallpaper is loading
    endHomeWithoutOrder();
    home::HomePreferences().markLoading(*home::inspectWallpaperBundle(bundle).value, nullptr, "TintTest");
  };
  const auto shown = [&] { return home_->wallpaper() != nullptr && screenColor(160, 250) == kTintPreset2; };
  const auto off = [&](const std::string& until) {
    EXPECT_TRUE(home_->installed().empty());
    EXPECT_EQ(home_->wallpaper(), nullptr);
    EXPECT_TRUE(looksStock(screenColor(160, 250)));
    EXPECT_TRUE(
        console_.contains("Safe mode: the chosen wallpaper \"TintTest\" is off " + until +
                          " (TintTest.bundle took the home screen down while it was loading); showing the stock "
                          "background"));
    EXPECT_TRUE(console_.contains("Installed wallpapers: \"TintTest\" off " + until));
    EXPECT_FALSE(console_.contains("is not installed or could not be loaded"));
    ASSERT_EQ(home_->offWallpapers().size(), 1u);
    EXPECT_EQ(home_->strip()->tileCount(), 2u);  // the stock tile and its own
    EXPECT_EQ(home_->strip()->chosenTile(), home_->strip()->tileFor(WallpaperChoice{"TintTest", 1}));
  };

  fault();
  startHome();
  EXPECT_TRUE(
      console_.contains("Safe mode: TintTest.bundle took the home screen down while it was loading; it is off "
                        "until the next respring: respring to bring it back"));
  off("until the next respring");
  startHome();  // ended by something else: still off
  off("until the next respring");
  home_->endInOrder();  // a respring
  startHome();
  EXPECT_TRUE(shown());

  fault();  // the second fault, however long after the first
  startHome();
  EXPECT_TRUE(
      console_.contains("Safe mode: TintTest.bundle took the home screen down while it was loading (2 faults); it "
                        "is off until it is chosen again or installed anew: choose it in the wallpaper strip or "
                        "with SpringBoard --wallpaper, or install it anew"));
  off("until it is chosen again or installed anew");
  home_->endInOrder();
  startHome();  // a respring does not bring it back now
  off("until it is chosen again or installed anew");

  // Its tile chooses it again: on, loaded, its presets' tiles in the strip.
  showStrip();
  tap(*home_->strip()->tileFor(WallpaperChoice{"TintTest", 1}));
  EXPECT_TRUE(console_.contains("Safe mode: TintTest.bundle is chosen again; it is on"));
  ASSERT_NE(home_->wallpaper(), nullptr);
  EXPECT_EQ(screenColor(160, 250), kTintPreset1);
  EXPECT_EQ(home_->strip()->tileCount(), 3u);
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"TintTest", 1}));
  home_->choose(WallpaperChoice{"TintTest", 2});

  fault();  // its faults stay counted: the next one turns it off until it is chosen again
  startHome();
  EXPECT_TRUE(
      console_.contains("Safe mode: TintTest.bundle took the home screen down while it was loading (3 faults)"));
  off("until it is chosen again or installed anew");

  // Installed anew: on, and its faults are counted anew.
  std::filesystem::remove(bundle + "/TintTest");
  install("TintTest");
  startHome();
  EXPECT_TRUE(shown());
  fault();
  startHome();
  off("until the next respring");
}

// The home screen's own work for a bundle (its presets, thumbnails and strip tiles) is done while
// the bundle's mark stands: a hang there is counted against the bundle.
TEST_F(HomeTest, TheMarkStandsUntilTheHomeScreensOwnWorkForTheBundleIsDone) {
  install("TintTest");
  install("ThrowTest");
  home::HomePreferences preferences;
  std::vector<std::string> marked;
  const auto installed = home::loadInstalledWallpapers(preferences, [&](const home::InstalledWallpaper& wallpaper) {
    const auto mark = platform::Value::fromPlistFile(home::HomePreferences::markPath());
    marked.push_back(wallpaper.bundle.name + ": " + (mark ? (*mark)["bundle"].stringOr() : "no mark"));
  });
  EXPECT_EQ(marked, (std::vector<std::string>{"ThrowTest: ThrowTest", "TintTest: TintTest"}));
  EXPECT_EQ(installed.size(), 2u);
  EXPECT_FALSE(markStands());

  // So in the home screen: its tiles are built under the mark.
  startHome();
  EXPECT_EQ(home_->strip()->tileCount(), 5u);
  EXPECT_FALSE(markStands());
}

TEST_F(HomeTest, WithoutASafeModeMarkOnTheDiskNoPlugInCodeRuns) {
  install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 1});
  // The mark's folder cannot be made: a file stands in its place.
  const std::string folder = platform::fs::deletingLastPathComponent(home::HomePreferences::markPath());
  testing_support::writeFile(folder, "in the way");

  startHome();
  EXPECT_TRUE(console_.contains("Safe mode: not loading " + wallpaperFolder() +
                                "/TintTest.bundle: cannot write the safe-mode mark " + home::HomePreferences::markPath()));
  EXPECT_TRUE(calls("TintTest").empty());  // its code did not run
  EXPECT_TRUE(home_->installed().empty());
  EXPECT_EQ(home_->wallpaper(), nullptr);
  EXPECT_TRUE(looksStock(screenColor(160, 250)));
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"TintTest", 1}));  // kept for a better day
}

TEST_F(HomeTest, AMarkThatCannotBeWrittenWhenAWallpaperIsChosenKeepsItsCodeFromRunning) {
  install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 1});
  startHome();
  ASSERT_NE(home_->wallpaper(), nullptr);
  // After the start the disk turns against the mark: a file stands in place of its folder.
  const std::string folder = platform::fs::deletingLastPathComponent(home::HomePreferences::markPath());
  std::filesystem::remove_all(folder);
  testing_support::writeFile(folder, "in the way");
  const auto made = [this] {
    const auto list = calls("TintTest");
    return std::count_if(list.begin(), list.end(), [](const std::string& call) { return call.starts_with("initWithFrame"); });
  };
  const auto before = made();

  home_->choose(WallpaperChoice{"TintTest", 2});
  EXPECT_TRUE(console_.contains("Safe mode: not running TintTest.bundle: cannot write the safe-mode mark " +
                                home::HomePreferences::markPath()));
  EXPECT_EQ(made(), before);  // no new wallpaper was made
  EXPECT_EQ(home_->wallpaper(), nullptr);
  EXPECT_TRUE(looksStock(screenColor(160, 250)));
}

// The mark is written, but its folder's entry does not reach the disk: no mark on the disk, no code.
TEST_F(HomeTest, AMarkWhoseFolderCannotBeFlushedKeepsItsCodeFromRunning) {
  install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 1});
  testing_support::FsyncStandIn failing(testing_support::FsyncStandIn::failingFor(true));
  startHome();
  EXPECT_TRUE(console_.contains("Safe mode: not loading " + wallpaperFolder() +
                                "/TintTest.bundle: cannot write the safe-mode mark " +
                                home::HomePreferences::markPath() + " (Input/output error)"));
  EXPECT_TRUE(calls("TintTest").empty());  // its code did not run
  EXPECT_EQ(home_->wallpaper(), nullptr);
  EXPECT_TRUE(looksStock(screenColor(160, 250)));
}

TEST_F(HomeTest, ACrashThatCannotBeRecordedKeepsItsMarkAndNoPlugInCodeRuns) {
  const std::string crashed = install("TintTest");
  install("ThrowTest");
  home::HomePreferences().markLoading(*home::inspectWallpaperBundle(crashed).value);  // the run that went down
  const std::string markBefore = readText(home::HomePreferences::markPath());
  // The preferences cannot be written: a file stands in place of their folder.
  const std::string preferencesFolder = root_("/var/mobile/Library/Preferences");
  platform::fs::removeItem(preferencesFolder);
  testing_support::writeFile(preferencesFolder, "in the way");

  startHome();
  EXPECT_EQ(readText(home::HomePreferences::markPath()), markBefore);  // the only word of the crash stays
  EXPECT_TRUE(home_->installed().empty());
  EXPECT_TRUE(console_.contains("Safe mode: not loading " + wallpaperFolder() +
                                "/ThrowTest.bundle: the fault of TintTest.bundle cannot be recorded in"));
  EXPECT_TRUE(calls("ThrowTest").empty());

  // Writable again: the crash is recorded, the mark goes, the other bundle loads.
  home_.reset();
  platform::fs::removeItem(preferencesFolder);
  startHome();
  EXPECT_FALSE(markStands());
  ASSERT_EQ(home_->installed().size(), 1u);
  EXPECT_EQ(home_->installed()[0].identifier, "ThrowTest");
}

TEST_F(HomeTest, WithThePlugInsOffNoBundleIsLoadedAndTheChoiceIsKept) {
  install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 2});
  startHome({.pluginsOff = true});
  EXPECT_TRUE(console_.contains("Safe mode: the wallpaper plug-ins are off until the next respring; no bundle is loaded"));
  EXPECT_TRUE(console_.contains("Safe mode: the wallpaper plug-ins are off; showing the stock background in place of \"TintTest\""));
  EXPECT_TRUE(home_->installed().empty());
  EXPECT_TRUE(calls("TintTest").empty());
  EXPECT_TRUE(looksStock(screenColor(160, 250)));
  EXPECT_FALSE(markStands());
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"TintTest", 2}));
}

TEST_F(HomeTest, ADamagedMarkIsKeptAsideAndNamed) {
  install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 1});
  const std::string mark = home::HomePreferences::markPath();
  const std::string damaged = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>bundle</key><str";
  testing_support::writeFile(mark, damaged);

  startHome();
  const std::string aside = mark + ".corrupt-20140601T120000Z";  // the manual clock's date
  EXPECT_TRUE(console_.contains("The preferences file " + mark + " is damaged ("));
  EXPECT_TRUE(console_.contains("; it is kept as " + aside));
  EXPECT_EQ(readText(aside), damaged);
  EXPECT_NE(home_->wallpaper(), nullptr);  // it names no bundle: nothing is skipped
}

}  // namespace
}  // namespace home_test
