// The catalogue shows what installs: each thumbnail of a Creative detail screen is a frame of the
// preset at its position, drawn by the wallpaper's own plug-in (the built bundle, run on a manual
// clock as the home screen runs it, the camera wallpaper on the device's camera pictures), and each
// list picture is a band of a frame of the first preset, under its caption. A picture matches a
// preset when some frame between 3 s and 20 s after the start comes within a small margin of it,
// and clearly closer than any frame of another preset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PictureCells.h"
#include "ResourceTable.h"
#include "platform/graphics/Image.h"
#include "tools/WallpaperFrames.h"

namespace {

using assets_test::Cells;
using assets_test::cellsOf;
using assets_test::difference;
using platform::Image;
using platform::Rect;

constexpr double kLastMoment = 20.0;
constexpr double kMomentStep = 1.0 / 15;
constexpr double kMatch = 4.0;        // mean difference of a matching frame, in levels of 255
constexpr double kOtherPreset = 3.0;  // another preset's best frame is at least this many times farther
constexpr double kCaptionBand = 46;   // points at the list picture's bottom under the caption

// What a picture is compared with: a frame of the screen (320 by 568 pixels) brought to the
// picture's cells.
using Framing = std::function<Cells(const Image& frame)>;

// The smallest difference between the picture's cells and a preset's frames over the moments.
double closestFrame(const wallpaper_frames::SBFProceduralWallpaperClass& principal, const platform::Value& preset,
                    const Cells& picture, const Framing& framing) {
  wallpaper_frames::Run run(principal, preset, wallpaper_frames::kTallDevice.screen);
  double best = std::numeric_limits<double>::infinity();
  for (double t = wallpaper_frames::kFirstCandidate; t <= kLastMoment + 1e-9; t += kMomentStep) {
    run.runTo(t);
    const auto frame = run.render(1);
    if (frame) best = std::min(best, difference(picture, framing(*frame)));
  }
  return best;
}

struct Case {
  const char* picture;  // a file of Tapestra.app's generated resources
  const char* bundle;
  int preset;       // from 1
  int otherPreset;  // a preset the picture is not
  bool list;        // a list picture (else a detail thumbnail)
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.picture; }

class CataloguePicture : public testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    // The clock's pictures show the drawing's 12:00 UTC in the zone the build drew them in.
    setenv("TZ", TAPESTRA_CLOCK_THUMBNAIL_ZONE, 1);
    tzset();
  }
};

// A thumbnail is the whole screen scaled to 180 by 320 pixels.
Framing thumbnailFraming() {
  return [](const Image& frame) {
    const double width = 320.0 * frame.size().width / frame.size().height;
    const auto scaled = frame.drawnInto({180, 320}, {(180 - width) / 2, 0, width, 320});
    return cellsOf(*scaled, {0, 0, 180, 320});
  };
}

// A list picture, brought to scale 1, is a band 180 points high of the screen; its caption covers
// the bottom. The band is the one of the frame at `moment` that matches the picture best.
Framing listFraming(const Image& picture, const wallpaper_frames::SBFProceduralWallpaperClass& principal,
                    const platform::Value& preset, double moment) {
  const Rect visible{0, 0, 320, 180 - kCaptionBand};
  const Cells target = cellsOf(picture, visible);
  const auto still = wallpaper_frames::frameAt(principal, preset, wallpaper_frames::kTallDevice.screen, moment, 1);
  double bandTop = 0, best = std::numeric_limits<double>::infinity();
  for (double top = 0; still && top + 180 <= still->pixelHeight(); ++top) {
    const double d = difference(target, cellsOf(*still, visible.offsetBy(0, top)));
    if (d < best) best = d, bandTop = top;
  }
  return [visible, bandTop](const Image& frame) { return cellsOf(frame, visible.offsetBy(0, bandTop)); };
}

TEST_P(CataloguePicture, IsAFrameOfItsPresetDrawnByThePlugin) {
  const Case& c = GetParam();
  const auto picture = Image::fromFile(assets_test::generatedPath(c.picture));
  ASSERT_NE(picture, nullptr);
  const wallpaper_frames::Plugin plugin =
      wallpaper_frames::loadPlugin(std::string(TAPESTRA_BUNDLES_DIR) + "/" + c.bundle + ".bundle");
  ASSERT_NE(plugin.principal, nullptr) << plugin.error;
  wallpaper_frames::Stage stage(TAPESTRA_CAMERA_PICTURES);
  ASSERT_TRUE(stage.ready()) << stage.error();
  const platform::Value presets = plugin.principal->presetWallpaperOptions();
  const platform::Array* list = presets.array();
  ASSERT_TRUE(list != nullptr && list->size() >= static_cast<std::size_t>(std::max(c.preset, c.otherPreset)));
  const platform::Value& preset = (*list)[static_cast<std::size_t>(c.preset - 1)];
  const platform::Value& other = (*list)[static_cast<std::size_t>(c.otherPreset - 1)];

  std::shared_ptr<Image> compared = picture;
  Framing framing = thumbnailFraming();
  Rect area{0, 0, 180, 320};
  if (c.list) {
    compared = picture->drawnInto({320, 180}, {0, 0, 320, 180});
    area = {0, 0, 320, 180 - kCaptionBand};
    framing = listFraming(*compared, *plugin.principal, preset, wallpaper_frames::kFirstCandidate);
  }
  const Cells target = cellsOf(*compared, area);
  const double own = closestFrame(*plugin.principal, preset, target, framing);
  const double another = closestFrame(*plugin.principal, other, target, framing);
  EXPECT_LT(own, kMatch) << c.picture << " is no frame of preset " << c.preset << " of " << c.bundle;
  EXPECT_GT(another, own * kOtherPreset) << c.picture << " looks as much like preset " << c.otherPreset;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWallpaper, CataloguePicture,
    testing::Values(Case{"ss12.jpg", "Tovarine", 2, 1, false}, Case{"ss25.jpg", "Halvenor", 5, 4, false},
                    Case{"ss32.jpg", "Murdelle", 2, 1, false}, Case{"ss47.jpg", "Brenquil", 7, 1, false},
                    Case{"ss54.jpg", "Ostrelid", 4, 3, false}, Case{"si0.jpg", "Tovarine", 1, 2, true},
                    Case{"si3.jpg", "Brenquil", 1, 7, true}, Case{"si4.jpg", "Ostrelid", 1, 2, true}),
    [](const testing::TestParamInfo<Case>& param) {
      std::string name = param.param.picture;
      return name.substr(0, name.find('.'));
    });

}  // namespace
