// The wallpaper packages the build packs: each opens with the package password, by the engine and by
// the system's unzip, into "<Name>.bundle/" holding exactly the built bundle, which then loads and
// answers as the built one does (the road of an install).

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PluginFixture.h"
#include "TestSupport.h"
#include "engine/ZipTools/EZZipTools.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

namespace plugins_test {
namespace {

namespace stdfs = std::filesystem;

std::string bytesOf(const stdfs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PackageTest : public PluginTest {
 protected:
  PackageTest() : folder_(platform::fs::makeTemporaryDirectory("packages")) {}
  ~PackageTest() override { platform::fs::removeItem(folder_); }

  static std::string package(const std::string& name) {
    return (stdfs::path(TAPESTRA_BUNDLES_DIR).parent_path() / "packages" / (name + ".zip")).string();
  }
  static std::string password(const std::string& name) {
    return platform::Bundle::bundleWithPath(builtBundle(name))->setting("PackagePassword");
  }

  std::string folder_;
};

TEST_F(PackageTest, TheEngineUnpacksEachPackageIntoTheBuiltBundle) {
  root_.writeProfile({{"Cameras", platform::Dictionary{}}});  // the camera wallpaper needs none here
  // Each with the least number of files its bundle holds (library, plists, chime, thumbnails, pictures;
  // the camera draws no pictures of its own).
  const struct {
    const char* name;
    std::size_t files;
  } plugins[] = {{"Brenquil", 20}, {"Halvenor", 20}, {"Murdelle", 20}, {"Tovarine", 18}, {"Ostrelid", 12}};
  for (const auto& [name, minimumFiles] : plugins) {
    SCOPED_TRACE(name);
    const std::string target = folder_ + "/engine";
    ASSERT_TRUE(EZZipTools::unZipFileToUnzipDirectoryPathPassword(package(name), target, password(name)));
    EXPECT_FALSE(
        EZZipTools::unZipFileToUnzipDirectoryPathPassword(package(name), folder_ + "/wrong", "wr0ngPassword"));
    // One top-level folder, the bundle, file for file the built one.
    std::size_t files = 0;
    for (const auto& entry : stdfs::directory_iterator(target)) {
      EXPECT_EQ(entry.path().filename(), std::string(name) + ".bundle");
    }
    const stdfs::path unpacked = stdfs::path(target) / (std::string(name) + ".bundle");
    for (const auto& entry : stdfs::recursive_directory_iterator(builtBundle(name))) {
      if (!entry.is_regular_file()) continue;
      ++files;
      const stdfs::path relative = stdfs::relative(entry.path(), builtBundle(name));
      EXPECT_EQ(bytesOf(unpacked / relative), bytesOf(entry.path())) << relative;
    }
    EXPECT_GT(files, minimumFiles);
    // Installed so, the bundle answers as the built one.
    const auto& installed = principalClassOf(unpacked.string());
    EXPECT_NE(&installed, &builtClass(name));  // a library of its own
    EXPECT_EQ(installed.identifier(), builtClass(name).identifier());
    const auto wallpaper = installed.initWithFrame({0, 0, 320, 568});
    ASSERT_TRUE(wallpaper);
    wallpaper->setWallpaperOptions(installed.presetWallpaperOptions().at(1));
    EXPECT_TRUE(installed.thumbnailImageForOptions(platform::Value()));
    platform::fs::removeItem(target);
  }
}

TEST_F(PackageTest, TheSystemsUnzipOpensEachPackageWithThePassword) {
  if (testing_support::runProgram({"unzip", "-v"}) != 0) GTEST_SKIP() << "no unzip command";
  for (const char* name : {"Brenquil", "Halvenor", "Murdelle", "Tovarine", "Ostrelid"}) {
    SCOPED_TRACE(name);
    const std::string target = folder_ + "/" + name;
    ASSERT_EQ(testing_support::runProgram({"unzip", "-qq", "-o", "-P", password(name), package(name), "-d", target}),
              0);
    const stdfs::path bundle = stdfs::path(target) / (std::string(name) + ".bundle");
    const stdfs::path library = bundle / name;
    EXPECT_EQ(bytesOf(library), bytesOf(stdfs::path(builtBundle(name)) / name));
    // Readable by everyone: the folder and the library 0755, the other files 0644.
    const auto mode = [](const stdfs::path& path) { return stdfs::status(path).permissions(); };
    EXPECT_EQ(mode(bundle), stdfs::perms(0755));
    EXPECT_EQ(mode(library), stdfs::perms(0755));
    EXPECT_EQ(mode(bundle / "Info.plist"), stdfs::perms(0644));
  }
}

}  // namespace
}  // namespace plugins_test
