// FireworkView: the view tree and wallpaper rect, the emitter's cells with their values and the
// values read back from the explosion cell, the image sets, the birth rate written by
// setAnimating and setShakeEffect, and the pictures found in the bundle of the code.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

#include "WallpaperFixture.h"
#include "shared/fireworks/FireworkView.h"

namespace {

using wallpapers_test::WallpaperTest;
constexpr double kPi = std::numbers::pi;

// Inherits run() from WallpaperTest to advance the emitter by simulated seconds.
class FireworkViewTest : public WallpaperTest {
 protected:
  // The default is the Halvenor image set and a 320x568 frame.
  std::shared_ptr<FireworkView> make(const char* prefix = FireworkView::kHalvenorImagePrefix,
                                     ui::Rect frame = {0, 0, 320, 568}) {
    return std::make_shared<FireworkView>(frame, prefix);
  }
  // Returns the emitter layer's first top-level cell as a mutable reference. at() throws if there
  // are no cells.
  static ui::EmitterCell& rocketOf(FireworkView& view) { return *view.emitterLayer()->emitterCells().at(0); }
};

// The subviews run background, host, foreground. The emitter layer lives in the middle host, so
// sparks are drawn between the two pictures.
TEST_F(FireworkViewTest, BuildsBackgroundHostAndForegroundWithTheEmitterInTheHost) {
  const auto view = make();
  EXPECT_EQ(view->backgroundColor(), ui::Color::clear());
  const auto subviews = view->subviews();
  ASSERT_EQ(subviews.size(), 3u);
  EXPECT_EQ(subviews[0], view->backgroundView());
  EXPECT_EQ(subviews[2], view->foregroundView());
  const auto& host = subviews[1];
  EXPECT_EQ(host->frame(), ui::Rect(0, 0, 320, 568));
  EXPECT_EQ(host->backgroundColor(), ui::Color::clear());
  ASSERT_EQ(host->layer().sublayers().size(), 1u);
  EXPECT_EQ(host->layer().sublayers()[0], view->emitterLayer());
  // The layer's frame stays empty; these tests place it only through emitterPosition.
  EXPECT_TRUE(view->emitterLayer()->frame().isEmpty());
  // No pictures until a preset is applied.
  EXPECT_EQ(view->backgroundView()->image(), nullptr);
  EXPECT_EQ(view->foregroundView()->image(), nullptr);
}

// A birth rate of 0 means nothing launches until animation or a shake sets it. The placeholder
// position (200, 200) holds until layout moves it to (width / 2, height).
TEST_F(FireworkViewTest, EmitterLayerStartsStillAndMovesToTheBottomCentreOnLayout) {
  const auto view = make();
  const auto& layer = *view->emitterLayer();
  EXPECT_EQ(layer.renderMode(), ui::EmitterRenderMode::Additive);
  EXPECT_EQ(layer.birthRate(), 0.0f);
  EXPECT_EQ(layer.emitterPosition(), ui::Point(200, 200));
  EXPECT_EQ(layer.emitterShape(), ui::EmitterShape::Point);
  EXPECT_EQ(layer.emitterMode(), ui::EmitterMode::Volume);
  EXPECT_EQ(layer.seed(), 0u);
  ASSERT_EQ(layer.emitterCells().size(), 1u);
  view->layoutIfNeeded();
  EXPECT_EQ(layer.emitterPosition(), ui::Point(160, 568));
}

// A frame, the wallpaper rect it should produce, and where layout puts the emitter.
struct RectCase {
  ui::Rect frame;
  ui::Rect wallpaperRect;
  ui::Point emitterAfterLayout;
};

TEST_F(FireworkViewTest, WallpaperRectIsTheScreenCentredVertically) {
  // The wallpaper stays 320x568 and is centred vertically: (480 - 568) / 2 = -44 and (667 - 568) /
  // 2 = 49.5. The emitter follows the bounds instead: 375 / 2 = 187.5 at y 667. The frame origin
  // (30, 50) plays no part in either.
  const RectCase cases[] = {
      {{0, 0, 320, 568}, {0, 0, 320, 568}, {160, 568}},
      {{0, 0, 320, 480}, {0, -44, 320, 568}, {160, 480}},
      {{30, 50, 375, 667}, {0, 49.5, 320, 568}, {187.5, 667}},  // the width does not follow the bounds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame.height());
    const auto view = make(FireworkView::kHalvenorImagePrefix, c.frame);
    EXPECT_EQ(view->getWallpaperRect(), c.wallpaperRect);
    EXPECT_EQ(view->backgroundView()->frame(), c.wallpaperRect);
    EXPECT_EQ(view->foregroundView()->frame(), c.wallpaperRect);
    view->layoutIfNeeded();
    EXPECT_EQ(view->emitterLayer()->emitterPosition(), c.emitterAfterLayout);
  }
}

// Rocket cells carry a trail, an explosion and a preSpark, and the preSpark carries a flash. Only
// the named cells can be counted with particleCountOfCell.
TEST_F(FireworkViewTest, CellTreeHasRocketWithTrailExplosionPreSparkAndFlash) {
  const auto view = make();
  auto& rocket = rocketOf(*view);
  ASSERT_EQ(rocket.emitterCells().size(), 3u);
  const auto& trail = *rocket.emitterCells()[0];
  const auto& explosion = *rocket.emitterCells()[1];
  const auto& preSpark = *rocket.emitterCells()[2];
  ASSERT_EQ(preSpark.emitterCells().size(), 1u);
  const auto& flash = *preSpark.emitterCells()[0];
  EXPECT_EQ(rocket.name(), "firework");
  EXPECT_EQ(trail.name(), "");
  EXPECT_EQ(explosion.name(), "explosion");
  EXPECT_EQ(preSpark.name(), "preSpark");
  EXPECT_EQ(flash.name(), "");
  EXPECT_TRUE(trail.emitterCells().empty());
  EXPECT_TRUE(explosion.emitterCells().empty());
  EXPECT_TRUE(flash.emitterCells().empty());
  // The spark is the picture of trail, explosion and flash; rocket and preSpark draw nothing.
  ASSERT_NE(trail.contents(), nullptr);
  EXPECT_EQ(trail.contents()->resourceName(), "spark.data");
  // The same image object, not just the same name, is shared by every cell that draws.
  EXPECT_EQ(explosion.contents(), trail.contents());
  EXPECT_EQ(flash.contents(), trail.contents());
  EXPECT_EQ(rocket.contents(), nullptr);
  EXPECT_EQ(preSpark.contents(), nullptr);
}

TEST_F(FireworkViewTest, CellsCarryTheirValuesInTheirPrecision) {
  const auto view = make();
  auto& rocket = rocketOf(*view);
  const auto& trail = *rocket.emitterCells()[0];
  const auto& explosion = *rocket.emitterCells()[1];
  const auto& preSpark = *rocket.emitterCells()[2];
  const auto& flash = *preSpark.emitterCells()[0];
  struct Row {
    const char* what;
    double actual;
    double expected;
  };
  // Float-typed properties are compared against float literals widened to double, for example
  // -0.7f. A double literal there would differ in its low bits.
  const Row rows[] = {
      {"rocket birthRate", rocket.birthRate(), 1},
      {"rocket lifetime", rocket.lifetime(), 1.0},
      {"rocket velocity", rocket.velocity(), 400},
      {"rocket velocityRange", rocket.velocityRange(), 200},
      {"rocket emissionLongitude", rocket.emissionLongitude(), -kPi / 2},
      {"rocket emissionLatitude", rocket.emissionLatitude(), 0},
      {"rocket emissionRange", rocket.emissionRange(), kPi / 4},
      {"rocket yAcceleration", rocket.yAcceleration(), -50},
      {"rocket redRange", rocket.redRange(), 0.5},
      {"rocket greenRange", rocket.greenRange(), 0.5},
      {"rocket blueRange", rocket.blueRange(), 0.5},
      {"trail birthRate", trail.birthRate(), 45},
      {"trail lifetime", trail.lifetime(), 1.5},
      {"trail velocity", trail.velocity(), 100},
      {"trail emissionLongitude", trail.emissionLongitude(), 2 * kPi},
      {"trail emissionRange", trail.emissionRange(), 0.4487989505128276},
      {"trail yAcceleration", trail.yAcceleration(), 350},
      {"trail scale", trail.scale(), 0.4},
      {"trail scaleRange", trail.scaleRange(), 0.1},
      {"trail scaleSpeed", trail.scaleSpeed(), -0.1},
      {"trail alphaSpeed", trail.alphaSpeed(), static_cast<double>(-0.7f)},
      {"trail beginTime", trail.beginTime(), 0.01},
      {"trail duration", trail.duration(), 0.7},
      {"explosion birthRate", explosion.birthRate(), 9000},
      {"explosion lifetime", explosion.lifetime(), 1.0},
      {"explosion velocity", explosion.velocity(), 100},
      {"explosion emissionRange", explosion.emissionRange(), 2 * kPi},
      {"explosion yAcceleration", explosion.yAcceleration(), 50},
      {"explosion scale", explosion.scale(), 0.6},
      {"explosion scaleSpeed", explosion.scaleSpeed(), -0.5},
      {"explosion spin", explosion.spin(), 2.0},
      {"explosion alphaSpeed", explosion.alphaSpeed(), static_cast<double>(-0.2f)},
      {"explosion beginTime", explosion.beginTime(), 0.95},
      {"explosion duration", explosion.duration(), 0.1},
      {"preSpark birthRate", preSpark.birthRate(), 80},
      {"preSpark lifetime", preSpark.lifetime(), 1.5},
      {"preSpark redSpeed", preSpark.redSpeed(), 100},
      {"preSpark greenSpeed", preSpark.greenSpeed(), 100},
      {"preSpark blueSpeed", preSpark.blueSpeed(), 100},
      {"flash birthRate", flash.birthRate(), 10},
      {"flash lifetime", flash.lifetime(), static_cast<double>(0.05f)},
      {"flash yAcceleration", flash.yAcceleration(), -250},
      {"flash scale", flash.scale(), 0.4},
      {"flash beginTime", flash.beginTime(), 0.7},
      // Not set: Core Animation's defaults stand.
      {"flash duration (unset)", flash.duration(), 0},
      {"rocket scale (unset)", rocket.scale(), 1},
      {"explosion velocityRange (unset)", explosion.velocityRange(), 0},
  };
  for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.what;
  // A mid grey that the 0.5 channel ranges in the rows above spread.
  EXPECT_EQ(rocket.color(), ui::Color(0.5, 0.5, 0.5, 1));
  EXPECT_EQ(preSpark.color(), ui::Color::white());
  EXPECT_EQ(trail.color(), ui::Color::white());
}

// The preSpark values are computed from the explosion cell rather than written out: velocity 100 x
// 0.7 = 70, yAcceleration 50 x -0.55, and beginTime 0.95 - 0.1 = 0.85.
TEST_F(FireworkViewTest, PreSparkValuesAreReadBackFromTheExplosionCell) {
  const auto view = make();
  const auto& explosion = *rocketOf(*view).emitterCells()[1];
  const auto& preSpark = *rocketOf(*view).emitterCells()[2];
  EXPECT_EQ(preSpark.velocity(), 70);
  EXPECT_EQ(preSpark.velocity(), explosion.velocity() * 0.7);
  // 50 x -0.55 in double precision is not exactly -27.5.
  EXPECT_EQ(preSpark.yAcceleration(), -27.500000000000004);
  EXPECT_DOUBLE_EQ(preSpark.beginTime(), 0.85);
  // Exact equality with the same expression pins how the value is computed; the check just above
  // only allows rounding.
  EXPECT_EQ(preSpark.beginTime(), explosion.beginTime() - 0.1);
  EXPECT_EQ(preSpark.emissionRange(), 2 * kPi);
}

// The image prefix and preset index, with the front (_1) and back (_2) pictures they should load.
struct ImageSetCase {
  const char* prefix;
  int n;
  const char* front;
  const char* back;
};

TEST_F(FireworkViewTest, ImageSetsByPrefixAndIndexWithSetOneOutsideTheRange) {
  // Halvenor covers presets 1 to 5 and Murdelle covers 2 and 3 here. Any index outside a set's
  // range, such as 6, -1 or 99, loads set 1 of the same prefix.
  const ImageSetCase cases[] = {
      {FireworkView::kHalvenorImagePrefix, 1, "firework_cb_1_1.data", "firework_cb_1_2.data"},
      {FireworkView::kHalvenorImagePrefix, 5, "firework_cb_5_1.data", "firework_cb_5_2.data"},
      {FireworkView::kHalvenorImagePrefix, 0, "firework_cb_1_1.data", "firework_cb_1_2.data"},
      {FireworkView::kHalvenorImagePrefix, 6, "firework_cb_1_1.data", "firework_cb_1_2.data"},
      {FireworkView::kHalvenorImagePrefix, -1, "firework_cb_1_1.data", "firework_cb_1_2.data"},
      {FireworkView::kMurdelleImagePrefix, 3, "firework_cti_3_1.data", "firework_cti_3_2.data"},
      {FireworkView::kMurdelleImagePrefix, 2, "firework_cti_2_1.data", "firework_cti_2_2.data"},
      {FireworkView::kMurdelleImagePrefix, 99, "firework_cti_1_1.data", "firework_cti_1_2.data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " " + std::to_string(c.n));
    const auto view = make(c.prefix);
    view->setWallpaperGround(c.n);
    ASSERT_NE(view->foregroundView()->image(), nullptr);
    ASSERT_NE(view->backgroundView()->image(), nullptr);
    EXPECT_EQ(view->foregroundView()->image()->resourceName(), c.front);
    EXPECT_EQ(view->backgroundView()->image()->resourceName(), c.back);
    // The back picture is 640x1136 pixels, twice the 320x568 points of the screen.
    EXPECT_EQ(view->backgroundView()->image()->pixelWidth(), 640);
    EXPECT_EQ(view->backgroundView()->image()->pixelHeight(), 1136);
  }
}

// A second preset replaces both pictures, leaving nothing from the first.
TEST_F(FireworkViewTest, EachWallpaperGroundReplacesBothPictures) {
  const auto view = make();
  view->setWallpaperGround(4);
  view->setWallpaperGround(2);
  EXPECT_EQ(view->foregroundView()->image()->resourceName(), "firework_cb_2_1.data");
  EXPECT_EQ(view->backgroundView()->image()->resourceName(), "firework_cb_2_2.data");
}

// Both calls write the same layer birth rate. setShakeEffect(r) writes r, and setAnimating writes
// 1 or 0. Neither remembers the other, so the latest call decides.
TEST_F(FireworkViewTest, AnimatingAndShakeEffectWriteOneBirthRateLastCallWins) {
  const auto view = make();
  struct Step {
    std::function<void(FireworkView&)> call;
    float rate;
  };
  // The 0.1 row compares with 0.1f because the rate is stored in single precision.
  const Step steps[] = {
      {[](FireworkView& v) { v.setShakeEffect(8.0); }, 8.0f},
      {[](FireworkView& v) { v.setAnimating(false); }, 0.0f},  // during a burst: at once
      {[](FireworkView& v) { v.setShakeEffect(0.0); }, 0.0f},
      {[](FireworkView& v) { v.setAnimating(true); }, 1.0f},
      {[](FireworkView& v) { v.setShakeEffect(1.0); }, 1.0f},
      {[](FireworkView& v) { v.setShakeEffect(0.1); }, 0.1f},  // converted to single precision
      {[](FireworkView& v) { v.setAnimating(true); }, 1.0f},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    steps[i].call(*view);
    EXPECT_EQ(view->emitterLayer()->birthRate(), steps[i].rate) << "step " << i;
  }
}

// The birth rate of 0 at creation means 3 seconds pass with no particles. After switching off, 4
// seconds is enough for every rocket and spark to die.
TEST_F(FireworkViewTest, LaunchesNothingUntilAnimatingAndStopsLaunchingWhenSwitchedOff) {
  const auto view = make();
  view->layoutIfNeeded();
  run(3);
  EXPECT_EQ(view->emitterLayer()->particleCount(), 0u);
  view->setAnimating(true);
  run(3);
  EXPECT_GT(view->emitterLayer()->particleCountOfCell("firework"), 0u);
  EXPECT_GT(view->emitterLayer()->particleCountOfCell("explosion"), 0u);
  view->setAnimating(false);
  run(4);  // rockets live 1 s; their sparks at most 1.5 s more
  EXPECT_EQ(view->emitterLayer()->particleCount(), 0u);
}

// A burst at rate 8 is compared with normal animation at rate 1. Rockets alive each frame are
// summed over 150 frames of 1/30 s. The bounds of 5x to 12x leave room for random velocities and
// lifetimes.
TEST_F(FireworkViewTest, ShakeBurstLaunchesAboutEightTimesTheRockets) {
  const auto normal = make();
  const auto burst = make();
  normal->setAnimating(true);
  burst->setShakeEffect(8.0);
  std::size_t normalRockets = 0, burstRockets = 0;  // rocket-frames over 5 s
  for (int i = 0; i < 150; ++i) {
    run(1.0 / 30);
    normalRockets += normal->emitterLayer()->particleCountOfCell("firework");
    burstRockets += burst->emitterLayer()->particleCountOfCell("firework");
  }
  EXPECT_GT(normalRockets, 0u);
  EXPECT_GE(burstRockets, 5 * normalRockets);
  EXPECT_LE(burstRockets, 12 * normalRockets);
}

TEST_F(FireworkViewTest, OneSeedGivesTheSameParticlesEveryRun) {
  // The count and the places of the particles, frame by frame, for two views made alike.
  std::vector<std::vector<double>> runs;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto view = make();
    view->layoutIfNeeded();
    view->setAnimating(true);
    std::vector<double> values;
    for (int frame = 0; frame < 90; ++frame) {
      run(1.0 / 30);
      auto& layer = *view->emitterLayer();
      values.push_back(static_cast<double>(layer.particleCount()));
      double sum = 0;
      // Summing x + y over every particle catches differences in position as well as in count.
      layer.forEachParticle([&sum](const ui::EmitterLayer::ParticleState& p) { sum += p.position.x + p.position.y; });
      values.push_back(sum);
    }
    runs.push_back(std::move(values));
  }
  EXPECT_EQ(runs[0], runs[1]);
  // Values alternate count then position sum, so size - 2 is the particle count of the last frame,
  // which must be non-zero.
  EXPECT_GT(runs[0][runs[0].size() - 2], 0);
}

TEST_F(FireworkViewTest, PicturesComeFromTheBundleOfTheCode) {
  const auto view = make();
  EXPECT_FALSE(wallpapers_test::testBundlePath().empty());
  // A missing or empty name yields no image data.
  EXPECT_EQ(view->getImageDataFromName("missing.data"), nullptr);
  EXPECT_EQ(view->getImageDataFromName(""), nullptr);
  // A resource path: a name ending in "png" is taken whole, any other gets the type "png".
  const std::string probe = wallpapers_test::testBundlePath() + "/path-probe.png";
  // The temporary stream writes and closes at the end of this statement, so the file exists before
  // the lookups run.
  std::ofstream(probe) << "probe";
  EXPECT_EQ(view->getImagePathFromName("path-probe.png"), probe);
  EXPECT_EQ(view->getImagePathFromName("path-probe"), probe);
  // A name not ending in "png" gets the png type appended, and no such file exists, so the lookup
  // returns nullopt.
  EXPECT_EQ(view->getImagePathFromName("path-probe.data"), std::nullopt);
  std::filesystem::remove(probe);
}

// The test keeps the host alive on its own. Once the view is freed, the host holds no sublayers,
// so the emitter layer has been taken out of it, not merely released.
TEST_F(FireworkViewTest, TeardownTakesTheLayerAndPicturesOut) {
  auto view = make();
  const auto host = view->subviews()[1];
  const std::weak_ptr<ui::EmitterLayer> layer = view->emitterLayer();
  const std::weak_ptr<ui::View> background = view->backgroundView();
  view.reset();
  EXPECT_TRUE(layer.expired());
  EXPECT_TRUE(background.expired());
  EXPECT_TRUE(host->layer().sublayers().empty());
}

}  // namespace
