/*
 * The HomeTest fixture gives each test a temporary device root with a phone profile, and its home
 * screen is a controller set as the root of a window. startHome releases any earlier controller
 * and window before making new ones. The helpers copy test bundles into the root's wallpaper
 * folder, read the call logs those bundles write, and sample the rendered screen. Touch helpers
 * send events through the window and then run what is due on the manual clock. endHomeWithoutOrder
 * releases the home screen but leaves its mark and drawing record on the disk.
 */
#include "HomeFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "device/home/HomePreferences.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/ui/Screen.h"

namespace home_test {

HomeTest::HomeTest() {
  platform::gui::ensureApplication();
  // A 320 x 568 screen at scale 2 gives the frame the wallpaper tests expect.
  root_.writeProfile({{"HardwareModel", "iPhone6,1"}, {"ScreenWidth", 320.0}, {"ScreenHeight", 568.0},
                      {"ScreenScale", 2.0}});
}

HomeTest::~HomeTest() {
  if (window_) window_->setHidden(true);
  home_.reset();
  window_.reset();
}

std::string HomeTest::wallpaperFolder() const { return root_("/System/Library/ProceduralWallpaper"); }

std::string HomeTest::install(const std::string& name) const {
  const std::string target = wallpaperFolder() + "/" + name + ".bundle";
  // The folder is made first because copy needs the target's parent; overwriting lets a reinstall
  // replace the library file.
  std::filesystem::create_directories(wallpaperFolder());
  std::filesystem::copy(std::string(TEST_BUNDLES_DIR) + "/" + name + ".bundle", target,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  return target;
}

std::string HomeTest::installAs(const std::string& name, const std::string& bundleName) const {
  const std::string target = wallpaperFolder() + "/" + bundleName + ".bundle";
  // The bundle folder, then its library, is renamed, and only CFBundleExecutable changes in
  // Info.plist, so the bundle loads under its new name.
  std::filesystem::rename(install(name), target);
  std::filesystem::rename(target + "/" + name, target + "/" + bundleName);
  auto info = platform::Value::fromPlistFile(target + "/Info.plist");
  // A failed read is recorded as a test failure, but the path is still returned.
  EXPECT_TRUE(info && info->dictionary());
  if (info && info->dictionary()) {
    info->dictionary()->set("CFBundleExecutable", bundleName);
    EXPECT_TRUE(info->writeToFile(target + "/Info.plist"));
  }
  return target;
}

home::HomeScreenController& HomeTest::startHome(home::HomeScreenController::StartOptions options) {
  if (window_) window_->setHidden(true);
  home_.reset();  // the home screen before goes first, as a process ends before the next starts
  window_.reset();
  window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  home_ = std::make_shared<home::HomeScreenController>();
  window_->setRootViewController(home_);
  window_->makeKeyAndVisible();
  home_->start(options);
  return *home_;
}

void HomeTest::endHomeWithoutOrder() {
  // The controller ends its wallpaper in order when it goes: what it clears is put back.
  std::vector<std::pair<std::string, std::string>> left;
  for (const std::string& path : {home::HomePreferences::markPath(), home::HomePreferences::drawingPath()}) {
    std::ifstream in(path, std::ios::binary);
    // Only files that exist are saved, so a missing file is not created later.
    if (in) left.emplace_back(path, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  if (window_) window_->setHidden(true);
  home_.reset();
  window_.reset();
  // The bytes go back after the controller and window are released, so the disk holds what a
  // process that died would have left.
  for (const auto& [path, bytes] : left) testing_support::writeFile(path, bytes);
}

std::vector<std::string> HomeTest::calls(const std::string& name) const {
  std::vector<std::string> lines;
  // A missing log opens no stream, so the result is empty.
  std::ifstream in(root_("/var/mobile/Library/Logs/" + name + ".calls"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::uint32_t HomeTest::screenColor(double x, double y) const {
  // Layout runs first so the render shows the latest changes.
  window_->layoutIfNeeded();
  const auto image = ui::renderScreen();
  if (!image) return 0;
  const double scale = image->scale();
  // Points become pixels by the scale and are truncated, so (160, 250) at scale 2 reads pixel
  // (320, 500); alpha is masked off.
  return image->pixel(static_cast<int>(x * scale), static_cast<int>(y * scale)) & 0xffffff;
}

void HomeTest::tap(ui::View& tile) {
  // The tile's middle is converted into window coordinates, where touches are sent.
  const ui::Point middle = tile.convertPointToView({tile.bounds().midX(), tile.bounds().midY()}, nullptr);
  window_->sendTouchBegan(1, middle);
  window_->sendTouchEnded(1, middle);
  // Timers that are due run, so the tap's effects are done when tap returns.
  clock_.runPending();
}

void HomeTest::drag(ui::Point from, ui::Point to) {
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  // One move is sent per 10 points, rounded up, and at least one, so a drag of zero length still
  // moves once.
  const int steps = std::max(1, static_cast<int>(std::ceil(length / 10)));
  window_->sendTouchBegan(1, from);
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    window_->sendTouchMoved(1, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  window_->sendTouchEnded(1, to);
  clock_.runPending();
}

void HomeTest::showStrip() {
  const ui::Rect screen = ui::Screen::main().bounds();
  // The swipe starts 2 points above the bottom edge and ends 120 above it: 118 points, sent as 12
  // moves.
  drag({screen.midX(), screen.maxY() - 2}, {screen.midX(), screen.maxY() - 120});
  // The clock advances by the slide time so the strip is fully in before it is checked.
  clock_.advance(home::WallpaperStrip::kSlideSeconds);
  EXPECT_TRUE(home_->strip()->isShown());
}

bool looksStock(std::uint32_t rgb) {
  const int r = static_cast<int>(rgb >> 16 & 0xff), g = static_cast<int>(rgb >> 8 & 0xff), b = static_cast<int>(rgb & 0xff);
  // The colour counts as stock when blue exceeds both red and green and is above 60.
  return b > r && b > g && b > 60;
}

}  // namespace home_test
