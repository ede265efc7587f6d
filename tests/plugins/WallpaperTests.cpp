// The instance side of the three plug-ins, through their entry points: initWithFrame: and the view
// tree, setWallpaperOptions: on each class's view, setWallpaperVariant:, the delegate, animation,
// and what a wallpaper leaves behind when it goes.

#include "PluginFixture.h"
#include "platform/motion/Accelerometer.h"

namespace plugins_test {
namespace {

// Adds nothing to the shared fixture, so each test gets its own manual clock, device root and
// console capture.
class WallpaperTest : public PluginTest {};

TEST_F(WallpaperTest, TheWallpaperIsABlackViewHostingItsRendererWithTheGivenFrame) {
  const struct {
    const char* name;
    const char* renderer;
  } cases[] = {{"Brenquil", "FireSignView"}, {"Halvenor", "FireworkView"}, {"Murdelle", "FireworkView"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Rect frame{0, 0, 320, 480};
    const auto wallpaper = make(c.name, frame);
    ASSERT_TRUE(wallpaper);
    const auto view = wallpaper->view();
    ASSERT_TRUE(view);
    // Casting both pointers to void* gives the address of the whole object, so this holds only if
    // view() returns the wallpaper itself and not a separate view object.
    EXPECT_EQ(dynamic_cast<void*>(view.get()), dynamic_cast<void*>(wallpaper.get()));  // the receiver itself
    EXPECT_EQ(view->className(), c.name);
    EXPECT_EQ(view->frame(), frame);
    EXPECT_EQ(view->backgroundColor(), ui::Color::black());
    EXPECT_EQ(hostedView(*wallpaper).className(), c.renderer);
    // The renderer gets the wallpaper's full frame, not a frame inset or rescaled.
    EXPECT_EQ(hostedView(*wallpaper).frame(), frame);
  }
}

// Each case pairs an options value with the picture expected in front. The rows cover string and
// number indexes, a missing index, an index out of range, a text index that has a number before
// its words, a value beyond 32 bits, and a non-dictionary value.
TEST_F(WallpaperTest, OptionsChooseThePresetsPictures) {
  const struct {
    const char* name;
    platform::Value options;
    const char* picture;  // Brenquil: the sign; the fireworks: the picture in front
  } cases[] = {
      {"Halvenor", platform::Dictionary{{"index", "3"}}, "firework_cb_3_1.data"},
      {"Halvenor", platform::Dictionary{}, "firework_cb_1_1.data"},              // no index: 0, set 1
      {"Halvenor", platform::Dictionary{{"index", "6"}}, "firework_cb_1_1.data"},  // out of range
      {"Halvenor", platform::Dictionary{{"index", 5}}, "firework_cb_5_1.data"},    // a number reads the same
      {"Halvenor", platform::Dictionary{{"index", "2 of 5"}}, "firework_cb_2_1.data"},  // the leading number
      {"Halvenor", platform::Dictionary{{"index", "4294967300"}}, "firework_cb_4_1.data"},  // a 32-bit int
      {"Halvenor", platform::Value(), "firework_cb_1_1.data"},                   // no dictionary at all
      {"Murdelle", platform::Dictionary{{"index", "3"}}, "firework_cti_3_1.data"},
      {"Murdelle", platform::Dictionary{{"index", "-1"}}, "firework_cti_1_1.data"},
      {"Brenquil", platform::Dictionary{{"index", "7"}}, "firesing_froreground_7.data"},
      {"Brenquil", platform::Dictionary{{"index", "8"}}, "firesing_froreground_1.data"},
      {"Brenquil", platform::Dictionary{{"kSBUIMagicWallpaperThumbnailNameKey", "firesignthumb4"}},
       "firesing_froreground_1.data"},
  };
  for (const auto& c : cases) {
    const auto wallpaper = make(c.name);
    wallpaper->setWallpaperOptions(c.options);
    // Brenquil is the only plug-in here with a sign picture; the other two are read through their
    // front and back fireworks image views.
    const bool fireworks = std::string(c.name) != "Brenquil";
    const auto& front = fireworks ? fireworksImage(*wallpaper, true) : fireSignFront(*wallpaper);
    EXPECT_EQ(pictureOf(front), c.picture) << c.name << " " << c.picture;
    if (fireworks) {
      std::string back = c.picture;
      // The back picture differs from the front only in its set digit, six places from the end.
      // For example, "firework_cb_3_1.data" has 20 characters, so index 14, the '1', becomes '2',
      // giving "firework_cb_3_2.data".
      back.replace(back.size() - 6, 1, "2");
      EXPECT_EQ(pictureOf(fireworksImage(*wallpaper, false)), back);
    }
  }
}

TEST_F(WallpaperTest, VariantChangesNothingAndTheDelegateIsOnlyKept) {
  struct Host : springboard::SBFProceduralWallpaperDelegate {};
  for (const char* name : {"Brenquil", "Halvenor", "Murdelle"}) {
    const auto wallpaper = make(name);
    wallpaper->setWallpaperOptions(platform::Dictionary{{"index", "2"}});
    const auto& front = name == std::string("Brenquil") ? fireSignFront(*wallpaper) : fireworksImage(*wallpaper, true);
    const std::string before = pictureOf(front);
    // Zero, one and a negative variant are all passed, and none of them may change the picture
    // chosen by the index-2 options.
    for (const int variant : {0, 1, -5}) wallpaper->setWallpaperVariant(variant);
    EXPECT_EQ(pictureOf(front), before) << name;
    EXPECT_EQ(wallpaper->delegate(), nullptr);
    {
      // The host lives only in this block, so delegate() is checked against its exact address
      // while it exists.
      Host host;
      wallpaper->setDelegate(&host);
      EXPECT_EQ(wallpaper->delegate(), &host);
    }
    // Cleared after the block, so no later iteration or teardown sees this host's pointer.
    wallpaper->setDelegate(nullptr);
  }
}

TEST_F(WallpaperTest, AnimationSwitchesTheRenderer) {
  const auto fireworks = make("Halvenor");
  // A new fireworks wallpaper emits nothing until animation is switched on. Animation then gives a
  // rate of 1, and switching it off sets the rate back to 0.
  EXPECT_EQ(fireworksEmitter(*fireworks).birthRate(), 0.0f);
  fireworks->setAnimating(true);
  EXPECT_EQ(fireworksEmitter(*fireworks).birthRate(), 1.0f);
  fireworks->setAnimating(false);
  EXPECT_EQ(fireworksEmitter(*fireworks).birthRate(), 0.0f);

  const auto sign = make("Brenquil");
  EXPECT_EQ(fireCell(*sign).birthRate(), 100.0f);  // the creation values until the first switch
  sign->setAnimating(true);
  EXPECT_EQ(fireCell(*sign).birthRate(), 1000.0f);
  sign->setAnimating(false);
  EXPECT_EQ(fireCell(*sign).birthRate(), 0.0f);
}

// A wallpaper starts one motion manager and one sample timer as soon as it is made, even before it
// animates. Releasing it must end both, even while it animates.
TEST_F(WallpaperTest, AWallpaperThatGoesStopsItsAccelerometerAndLeavesNoTimer) {
  const std::size_t before = platform::motion::Accelerometer::shared().activeManagers();
  for (const char* name : {"Brenquil", "Halvenor", "Murdelle"}) {
    auto wallpaper = make(name);
    EXPECT_EQ(platform::motion::Accelerometer::shared().activeManagers(), before + 1) << name;
    EXPECT_EQ(clock_.pendingTimers(), 1u) << name;  // the next sample
    wallpaper->setAnimating(true);
    wallpaper.reset();
    EXPECT_EQ(platform::motion::Accelerometer::shared().activeManagers(), before) << name;
    EXPECT_EQ(clock_.pendingTimers(), 0u) << name;
  }
}

}  // namespace
}  // namespace plugins_test
