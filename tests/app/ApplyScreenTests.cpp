// The Classic apply screen: what a Classic row opens, its thumbnails and taps, and the set written
// over the stock bokeh wallpaper per device class (names, sizes and pixels of the written files,
// the transparent overhang of a small source), the alerts, and the faults that must leave every
// stock picture as it was: a source missing, cut off or scrambled with another key, a stock folder
// that is missing or read-only.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "TapestraFixture.h"
#include "app/DynamicWall/ListView/ListViewController.h"
#include "app/WallCell/ListViewCell.h"
#include "app/WallList/SSWallListViewController.h"
#include "engine/Engine/ScrambledAsset.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/facilities/ProgressHUD.h"
#include "shared/tables/ClassicImageTables.h"

namespace app_tests {
namespace {

using Names = std::vector<std::string>;
namespace stdfs = std::filesystem;

constexpr std::size_t kClassicTab = 1;
constexpr const char* kStockMark = "stock picture";

class ApplyScreenTest : public TapestraTest {
 public:
  // The application's resource (in the test's copy of the bundle, whose files are links).
  std::string resource(const std::string& name) const {
    return platform::Bundle::mainBundle()->resourcePath() + "/" + name;
  }
  // Puts bytes in place of a resource (the link goes; the built bundle stays as it is).
  void replaceResource(const std::string& name, const platform::Data& bytes) const {
    stdfs::remove(resource(name));
    ASSERT_TRUE(platform::fs::writeFile(resource(name), bytes, false));
  }
  std::string assetKey() const { return platform::Bundle::mainBundle()->setting("AssetKey"); }
  std::string stockFolder() const { return root_(ClassicImageTables::kStockBundleFolder); }

 protected:
  ~ApplyScreenTest() override {
    while (auto alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    ui::ProgressHUD::dismiss();
  }

  // The application on the device, with a stock bundle holding every stock name (and bokeh.png)
  // as a marked file, and a respring command that leaves a mark.
  void launchWithStock(const Device& device = kFourInch) {
    launch(device);
    const auto every = ClassicImageTables::everyStockImage();
    Names names = every.backgrounds;
    names.insert(names.end(), every.thumbnails.begin(), every.thumbnails.end());
    names.push_back(ClassicImageTables::kStockParticleName);
    for (const auto& name : names) testing_support::writeFile(stock(name), kStockMark);
    testing_support::writeFile(root_("/usr/bin/respring"), "#!/bin/sh\n: > \"$TAPESTRA_DEVICE_ROOT/respring.mark\"\n");
    ::chmod(root_("/usr/bin/respring").c_str(), 0755);
    tabs().setSelectedIndex(kClassicTab);
    clock_.runPending();
  }
  std::string stock(const std::string& name) const { return stockFolder() + "/" + name; }
  // The stock folder's files by name; writing them back (onto a file system mounted over the folder).
  using Files = std::map<std::string, platform::Data>;
  Files stockFiles() const {
    Files files;
    for (const auto& entry : stdfs::directory_iterator(stockFolder())) files[entry.path().filename()] = *platform::fs::readFile(entry.path());
    return files;
  }
  void writeStockFiles(const Files& files) const {
    for (const auto& [name, bytes] : files) ASSERT_TRUE(platform::fs::writeFile(stock(name), bytes, false));
  }
  void expectStockFiles(const Files& files) const {
    for (const auto& [name, bytes] : files) EXPECT_EQ(platform::fs::readFile(stock(name)), bytes) << name;
  }
  bool untouched(const std::string& name) const {
    const auto bytes = platform::fs::readFile(stock(name));
    return bytes && std::string(bytes->begin(), bytes->end()) == kStockMark;
  }
  // Selects the Classic row as a tap does and answers the apply screen it pushed.
  ListViewController& open(std::size_t row) {
    auto& list = screen<SSWallListViewController>(kClassicTab);
    list.tableViewDidSelectRowAtIndexPath(*list.tableView(), ui::IndexPath::forRow(row, 0));
    clock_.advance(1);
    auto* apply = dynamic_cast<ListViewController*>(navigation(kClassicTab).topViewController().get());
    if (apply == nullptr) throw std::runtime_error("no apply screen was pushed");
    return *apply;
  }
  // Presses the right button and lets the writing step end; the HUD is up meanwhile.
  void apply(ListViewController& screen) {
    screen.navibar()->rightButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(ui::ProgressHUD::isVisible());
    EXPECT_EQ(ui::ProgressHUD::maskType(), ui::ProgressHUD::MaskType::Gradient);
    ASSERT_TRUE(platform::dispatch::finishBackgroundWork(30));
    clock_.runPending();
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
  }
  static ListViewCell& cell(ListViewController& screen, std::size_t row) {
    auto cell = screen.listView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    if (!cell) throw std::runtime_error("row " + std::to_string(row) + " is not on screen");
    return dynamic_cast<ListViewCell&>(*cell);
  }
};

// Whether two pictures agree on a grid of points (the written one is the source's crop).
void expectSamePixels(const platform::Image& written, const platform::Image& source) {
  for (int y = 0; y < written.pixelHeight(); y += written.pixelHeight() / 13) {
    for (int x = 0; x < written.pixelWidth(); x += written.pixelWidth() / 7) {
      ASSERT_EQ(written.pixel(x, y), source.pixel(x, y)) << "at " << x << ", " << y;
    }
  }
}

TEST_F(ApplyScreenTest, EachClassicRowOpensItsSetForTheDevice) {
  launchWithStock();
  const auto stock = ClassicImageTables::stockImagesForCurrentDevice();
  for (std::size_t row = 0; row < ClassicImageTables::kRowCount; ++row) {
    SCOPED_TRACE(row);
    auto& screen = open(row);
    const auto set = ClassicImageTables::replacementSetForRow(row);
    EXPECT_EQ(screen.sourceBackgroundArray(), stock.backgrounds);
    EXPECT_EQ(screen.sourceThumbArray(), stock.thumbnails);
    EXPECT_EQ(screen.targetThumbArray(), set.thumbnails);
    EXPECT_EQ(screen.targetBackgroundArray(), set.backgrounds);
    EXPECT_EQ(screen.targetBakehArray(), Names{set.particleImage});
    EXPECT_TRUE(screen.hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs().tabBarHidden());
    EXPECT_EQ(screen.navibar()->textLabel()->text(), "Classic");
    screen.navibar()->leftButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    clock_.advance(1);
    EXPECT_EQ(navigation(kClassicTab).viewControllers().size(), 1u);
    EXPECT_FALSE(tabs().tabBarHidden());
  }
}

struct TableCase {
  Device device;
  std::size_t rows;
  ui::Rect frame;
};

class ApplyTableTest : public ApplyScreenTest, public ::testing::WithParamInterface<TableCase> {};

// Rows of three thumbnails (3, 3, 1), or two rows of three on an iPod; the table fills the screen
// below the bar.
TEST_P(ApplyTableTest, ThumbnailsStandThreeToARow) {
  launchWithStock(GetParam().device);
  auto& screen = open(4);  // series 1
  EXPECT_EQ(screen.listView()->frame(), GetParam().frame);
  EXPECT_EQ(screen.listView()->rowHeight(), 170);
  ASSERT_EQ(screen.listView()->numberOfRowsInSection(0), GetParam().rows);
  for (std::size_t row = 0; row < GetParam().rows; ++row) {
    screen.listView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
    clock_.runPending();
    auto& thumbnails = cell(screen, row);
    const ui::ImageView* views[] = {thumbnails.pictureOneView(), thumbnails.pictureTwoView(), thumbnails.pictureThreeView()};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t index = 3 * row + k;
      SCOPED_TRACE(::testing::Message() << "thumbnail " << index);
      EXPECT_EQ(views[k]->tag(), static_cast<int>(101 + k));
      EXPECT_EQ(views[k]->isHidden(), index >= 7);
      if (index >= 7) continue;
      ASSERT_TRUE(views[k]->image());
      EXPECT_EQ(views[k]->image()->resourceName(), "t1" + std::to_string(index + 1) + ".jpg");
      EXPECT_EQ(views[k]->gestureRecognizers().size(), 1u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ApplyScreen, ApplyTableTest,
                         ::testing::Values(TableCase{kFourInch, 3, {0, 65, 320, 503}},
                                           TableCase{kThreeAndAHalfInch, 3, {0, 65, 320, 415}},
                                           TableCase{{"iPod5,1", "7.1", 568}, 2, {0, 65, 320, 503}},
                                           TableCase{{"iPhone5,1", "6.1", 568}, 3, {0, 45, 320, 523}}),
                         [](const auto& test) { return std::to_string(test.index); });

TEST_F(ApplyScreenTest, ATapOnAThumbnailOrARowOffersTheInstructions) {
  launchWithStock();
  auto& screen = open(0);
  const auto stack = navigation(kClassicTab).viewControllers();
  for (std::size_t index : {0u, 4u, 6u}) {
    SCOPED_TRACE(index);
    screen.listView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(index / 3, 0), ui::TableViewScrollPosition::Top, false);
    clock_.runPending();
    ui::ImageView* views[] = {cell(screen, index / 3).pictureOneView(), cell(screen, index / 3).pictureTwoView(),
                              cell(screen, index / 3).pictureThreeView()};
    const ui::Rect frame = views[index % 3]->convertRectToView(views[index % 3]->bounds(), nullptr);
    tap(frame.midX(), frame.midY());
    clock_.advance(1);
    ASSERT_TRUE(ui::AlertView::visibleAlert());
    EXPECT_EQ(ui::AlertView::visibleAlert()->title(), "How To");
    run("alert-tap Cancel");
    clock_.advance(1);
  }
  screen.tableViewDidSelectRowAtIndexPath(*screen.listView(), ui::IndexPath::forRow(1, 0));
  ASSERT_TRUE(ui::AlertView::visibleAlert());
  run("alert-tap Get");
  clock_.advance(1);
  EXPECT_EQ(navigation(kClassicTab).viewControllers().size(), stack.size() + 1);
  EXPECT_EQ(navigation(kClassicTab).topViewController()->className(), "TableViewController");
}

struct WriteCase {
  const char* name;
  Device device;
  std::size_t pictures;  // per kind: thumbnails, backgrounds
  int backgroundHeight;
};

class ApplyWriteTest : public ApplyScreenTest, public ::testing::WithParamInterface<WriteCase> {};

// The set over the stock names of the device class: each thumbnail 180 x 320 and each background
// 640 x 960 (iPhone 4S) or 640 x 1136, the crops of the set's pictures; "bokeh.png" the set's
// particle picture; every other stock file as it was.
TEST_P(ApplyWriteTest, WritesTheSetOverTheStockNamesOfTheDeviceClass) {
  const auto& c = GetParam();
  launchWithStock(c.device);
  auto& screen = open(0);  // series 13, particle "96.png"
  apply(screen);
  const auto alert = ui::AlertView::visibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Successfully Applyed");
  EXPECT_EQ(alert->message(), "New Dynamic Wallpaper shoud take effect by respring.");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "Later");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "Respring");

  const auto names = ClassicImageTables::stockImagesForModel(c.device.model);
  ASSERT_EQ(names.backgrounds.size(), c.pictures);
  for (std::size_t i = 0; i < c.pictures; ++i) {
    SCOPED_TRACE(names.backgrounds[i]);
    const std::string k = std::to_string(i + 1);
    const auto thumbnail = platform::Image::fromFile(stock(names.thumbnails[i]));
    ASSERT_TRUE(thumbnail) << names.thumbnails[i];
    EXPECT_EQ(thumbnail->pixelWidth(), 180);
    EXPECT_EQ(thumbnail->pixelHeight(), 320);
    expectSamePixels(*thumbnail, *platform::Image::fromFile(resource("t13" + k + ".jpg")));
    const auto background = platform::Image::fromFile(stock(names.backgrounds[i]));
    ASSERT_TRUE(background);
    EXPECT_EQ(background->pixelWidth(), 640);
    EXPECT_EQ(background->pixelHeight(), c.backgroundHeight);
    expectSamePixels(*background, *ScrambledAsset::imageFromFile(resource("b13" + k + ".jpg"), assetKey()));
  }
  EXPECT_EQ(platform::fs::readFile(stock("bokeh.png")), platform::fs::readFile(resource("96.png")));
  // Nothing else of the stock bundle changed.
  const auto every = ClassicImageTables::everyStockImage();
  std::size_t kept = 0;
  for (const auto* list : {&every.backgrounds, &every.thumbnails}) {
    for (const auto& name : *list) kept += untouched(name) ? 1 : 0;
  }
  EXPECT_EQ(kept, every.backgrounds.size() + every.thumbnails.size() - 2 * c.pictures);
}

INSTANTIATE_TEST_SUITE_P(
    ApplyScreen, ApplyWriteTest,
    ::testing::Values(WriteCase{"iPod5_1", {"iPod5,1", "7.1", 568}, 6, 1136},
                      WriteCase{"iPhone4_1", kThreeAndAHalfInch, 7, 960},
                      WriteCase{"iPhone5_2", {"iPhone5,2", "7.1", 568}, 7, 1136},
                      WriteCase{"iPad2_5", {"iPad2,5", "7.1", 568}, 7, 1136},
                      WriteCase{"iPad3_1", {"iPad3,1", "7.1", 568}, 7, 1136}),
    [](const auto& test) { return std::string(test.param.name); });

// A source smaller than its rectangle is written at the rectangle's size, transparent where the
// source ends.
TEST_F(ApplyScreenTest, ASmallSourceLeavesATransparentOverhang) {
  launchWithStock();
  const auto red = platform::Image::fromArgb(90, 100, std::vector<std::uint32_t>(90 * 100, 0xffd02020));
  replaceResource("t131.jpg", *red->jpegData(0.95));
  const auto blue = platform::Image::fromArgb(320, 600, std::vector<std::uint32_t>(320 * 600, 0xff2040d0));
  replaceResource("b131.jpg", ScrambledAsset::scramble(*blue->jpegData(0.95), assetKey()));
  apply(open(0));
  ASSERT_TRUE(ui::AlertView::visibleAlert());
  EXPECT_EQ(ui::AlertView::visibleAlert()->title(), "Successfully Applyed");

  const auto thumbnail = platform::Image::fromFile(stock("BokehBlue_thumb-568h@2x~iphone.png"));
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->pixelWidth(), 180);
  EXPECT_EQ(thumbnail->pixelHeight(), 320);
  EXPECT_EQ(thumbnail->pixel(40, 50) >> 24, 0xffu);
  EXPECT_EQ(thumbnail->pixel(100, 50), 0u);
  EXPECT_EQ(thumbnail->pixel(40, 200), 0u);
  const auto background = platform::Image::fromFile(stock("Blue_1k_v2.png"));
  ASSERT_TRUE(background);
  EXPECT_EQ(background->pixelWidth(), 640);
  EXPECT_EQ(background->pixelHeight(), 1136);
  EXPECT_EQ(background->pixel(300, 580) >> 24, 0xffu);
  EXPECT_EQ(background->pixel(330, 100), 0u);
  EXPECT_EQ(background->pixel(100, 620), 0u);
}

// "Later" leaves the home screen be; "Respring" runs the device's respring; pressing the button
// again writes the set again.
TEST_F(ApplyScreenTest, RespringRunsOnlyFromItsButton) {
  launchWithStock();
  auto& screen = open(3);
  apply(screen);
  run("alert-tap Later");
  ASSERT_TRUE(platform::dispatch::finishBackgroundWork(10));
  EXPECT_FALSE(platform::fs::fileExists(root_("/respring.mark")));
  stdfs::remove(stock("Blue_1k_v2.png"));
  apply(screen);
  EXPECT_TRUE(platform::fs::isRegularFile(stock("Blue_1k_v2.png")));
  run("alert-tap Respring");
  ASSERT_TRUE(platform::dispatch::finishBackgroundWork(10));
  EXPECT_TRUE(platform::fs::fileExists(root_("/respring.mark")));
}

// Faults: the alert says the set was not fully applied (never "Successfully Applyed"), each
// picture that could not be written leaves its stock file as it was, and the screen goes on.
struct FaultCase {
  const char* name;
  std::function<void(ApplyScreenTest&)> fault;
  Names kept;  // stock files that must stay as they were
  const char* message;
};

class ApplyFaultTest : public ApplyScreenTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ApplyFaultTest, APictureThatCannotBeWrittenLeavesItsStockFileAndSaysSo) {
  const auto& c = GetParam();
  launchWithStock();
  auto& screen = open(0);
  c.fault(*this);
  apply(screen);
  const auto alert = ui::AlertView::visibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Not Fully Applied");
  EXPECT_EQ(alert->message().rfind(c.message, 0), 0u) << alert->message();
  EXPECT_EQ(alert->numberOfButtons(), 1);
  for (const auto& name : c.kept) EXPECT_TRUE(untouched(name)) << name;
  if (c.kept.empty()) {
    EXPECT_FALSE(platform::fs::fileExists(stockFolder()));
  }
  run("alert-tap OK");
  clock_.advance(1);
  EXPECT_FALSE(ui::AlertView::visibleAlert());
  EXPECT_EQ(navigation(kClassicTab).topViewController().get(), &screen);  // the application goes on
}

INSTANTIATE_TEST_SUITE_P(
    ApplyScreen, ApplyFaultTest,
    ::testing::Values(
        FaultCase{"ThumbnailMissing", [](ApplyScreenTest& test) { stdfs::remove(test.resource("t133.jpg")); },
                  {"BokehYellow_thumb-568h@2x~iphone.png"},
                  "1 of 15 pictures of this set could not be written, the first t133.jpg as "
                  "BokehYellow_thumb-568h@2x~iphone.png."},
        FaultCase{"BackgroundCutOff",
                  [](ApplyScreenTest& test) {
                    const auto whole = *platform::fs::readFile(test.resource("b132.jpg"));
                    test.replaceResource("b132.jpg", platform::Data(whole.begin(), whole.begin() + whole.size() / 2));
                  },
                  {"Green_1k_v2.png"},
                  "1 of 15 pictures of this set could not be written, the first b132.jpg as Green_1k_v2.png."},
        FaultCase{"BackgroundOfAnotherKey",
                  [](ApplyScreenTest& test) {
                    const auto plain =
                        *ScrambledAsset::unscrambledData(*platform::fs::readFile(test.resource("b134.jpg")), test.assetKey());
                    test.replaceResource("b134.jpg", ScrambledAsset::scramble(plain, "not the asset key"));
                  },
                  {"Red_1k_v2.png"},
                  "1 of 15 pictures of this set could not be written, the first b134.jpg as Red_1k_v2.png."},
        FaultCase{"ParticleMissing", [](ApplyScreenTest& test) { stdfs::remove(test.resource("96.png")); }, {"bokeh.png"},
                  "1 of 15 pictures of this set could not be written, the first 96.png as bokeh.png."},
        FaultCase{"StockFolderMissing",
                  [](ApplyScreenTest& test) { stdfs::remove_all(test.stockFolder()); },
                  {},
                  "15 of 15 pictures of this set could not be written, the first t131.jpg as "
                  "BokehBlue_thumb-568h@2x~iphone.png."}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ApplyScreenTest, AReadOnlyStockFolderKeepsEveryStockPicture) {
  launchWithStock();
  const Files before = stockFiles();
  testing_support::SmallFileSystem readOnly(stockFolder(), 1 << 20);
  if (!readOnly.mounted()) GTEST_SKIP() << "no right to mount a file system here";
  writeStockFiles(before);
  ASSERT_TRUE(readOnly.makeReadOnly());
  apply(open(0));
  ASSERT_TRUE(ui::AlertView::visibleAlert());
  EXPECT_EQ(ui::AlertView::visibleAlert()->title(), "Not Fully Applied");
  expectStockFiles(before);
}

// A disk too full for any picture of the set: each write fails where its new file would go, never
// where the stock file is, so every stock picture stays byte for byte and the alert says the set was
// not fully applied. On a small file system of its own where the machine allows one, else under a
// limit on the size of the files this process writes.
TEST_F(ApplyScreenTest, ANearlyFullDiskKeepsEveryStockPictureByteForByte) {
  launchWithStock();
  const Files before = stockFiles();
  testing_support::SmallFileSystem small(stockFolder(), 1 << 20);
  std::optional<testing_support::FileSizeLimit> limit;
  if (small.mounted()) {
    writeStockFiles(before);
    ASSERT_TRUE(small.fillUp());
  } else {
    limit.emplace(256);
  }
  auto& screen = open(0);
  apply(screen);
  limit.reset();
  const auto alert = ui::AlertView::visibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Not Fully Applied");
  EXPECT_EQ(alert->message().rfind("15 of 15 pictures of this set could not be written", 0), 0u) << alert->message();
  expectStockFiles(before);
  auto left = *platform::fs::contentsOfDirectory(stockFolder());
  std::erase(left, "filler");
  EXPECT_EQ(left.size(), before.size()) << "nothing is left beside the stock pictures";
}

}  // namespace
}  // namespace app_tests
