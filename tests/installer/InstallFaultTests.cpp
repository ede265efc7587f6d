// Faults on the install road, each over an installed plug-in: a dropped download, a wrong digest, a
// bad signature, a cached file that fails its check, archives with an entry outside their folder or
// a link, another password, another top folder, no executable, a full disk and an install killed
// midway (the application itself, killed). After each the previous plug-in folder is as it was and
// loads, no staging folder is left (but by the killed one, cleared by the next install), and the
// next install succeeds.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "FsyncSeam.h"
#include "InstallerFixture.h"
#include "TestServers.h"
#include "ZipFixtures.h"
#include "app/DynamicWall/ListView/PluginFolder.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"

namespace installer_tests {
namespace {

using Screen = SeparateDynamicListViewController;

TEST_F(InstallFaultTest, ADroppedDownloadLeavesNoFile) {
  network_tests::FaultyServer faulty;
  const std::string url = faulty.url("/dropped");
  screen_->downloadZipWithUrl(url, sealOf(builtPackage("Halvenor")));
  EXPECT_EQ(waitForOutcome(), "Download Error");
  EXPECT_TRUE(console_->contains("Error: Error Domain=NSURLErrorDomain"));
  EXPECT_FALSE(platform::fs::fileExists(cacheFile(url)));
  EXPECT_EQ(platform::fs::contentsOfDirectory(root_(Screen::kPackageCacheFolder))->size(), 0u);
  expectOldIntactThenNextInstallSucceeds();
}

TEST_F(InstallFaultTest, APackageThatFailsItsSealIsRefusedOrDeleted) {
  ASSERT_TRUE(platform::fs::copyItem(builtPackage("Halvenor"), packages_ + "/copy.zip"));
  const auto genuine = sealOf(packages_ + "/copy.zip");
  const auto ofMurdelle = sealOf(builtPackage("Murdelle"));
  const auto stranger = sealOf(packages_ + "/copy.zip", platform::crypto::randomBytes(32));
  const std::string halvenor = genuine.wallpaper, version = genuine.version;
  // A seal that does not verify is refused before the download; a package that does not match a
  // seal that does is deleted once downloaded.
  const struct {
    const char* name;
    PackageCheck::Seal seal;
    bool downloaded;
  } cases[] = {
      {"WrongSha256", {halvenor, ofMurdelle.sha256, version, genuine.signature}, false},
      {"WrongSha256SignedRightly", ofMurdelle, true},
      {"SignatureOfAnotherKey", stranger, false},
      {"SignatureOfAnotherPackage", {halvenor, genuine.sha256, version, ofMurdelle.signature}, false},
  };
  std::size_t downloads = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearScreen();
    EXPECT_EQ(installFile("copy.zip", c.seal), "Download Error");
    EXPECT_TRUE(console_->contains("Package refused: "));
    EXPECT_FALSE(platform::fs::fileExists(cacheFile(packageURL("copy.zip"))));
    EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), old_);
    downloads += c.downloaded ? 1 : 0;
    EXPECT_EQ(packageDownloads(), downloads);
  }
  expectOldIntactThenNextInstallSucceeds();
}

TEST_F(InstallFaultTest, ACachedFileThatFailsItsCheckIsDownloadedAgainInTheSameTap) {
  // The catalogue's package changed under the same address: the cached one no longer matches.
  const std::string cached = cacheFile(packageURL("Halvenor.zip"));
  testing_support::writeFile(cached, "the package the catalogue gave before");
  screen_->navibar()->rightButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(waitForOutcome(), "Successfully Applyed");
  EXPECT_TRUE(console_->contains("Package refused: the SHA-256 of "));
  EXPECT_EQ(packageDownloads(), 1u);
  EXPECT_EQ(platform::fs::readFile(cached), platform::fs::readFile(builtPackage("Halvenor")));
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")).size(), old_.size());
  EXPECT_TRUE(stagingLeftovers().empty());
}

TEST_F(InstallFaultTest, ADownloadedPackageThatFailsItsCheckIsNotDownloadedAgain) {
  // The catalogue serves another file than it sealed: one download, then "Download Error".
  ASSERT_TRUE(platform::fs::copyItem(builtPackage("Murdelle"), packages_ + "/swapped.zip"));
  EXPECT_EQ(installFile("swapped.zip", sealOf(builtPackage("Halvenor"))), "Download Error");
  EXPECT_EQ(packageDownloads(), 1u);
  EXPECT_FALSE(platform::fs::fileExists(cacheFile(packageURL("swapped.zip"))));
  expectOldIntactThenNextInstallSucceeds();
}

struct BadArchive {
  const char* name;
  // Makes the archive at the path.
  void (*make)(const std::string& path, const std::string& folder);
};

std::vector<EZZipTools::ZipEntry> withEntry(std::vector<EZZipTools::ZipEntry> entries, const std::string& folder,
                                            const std::string& name) {
  testing_support::writeFile(folder + "/evil.txt", "evil");
  entries.insert(entries.begin() + 1, {folder + "/evil.txt", name});
  return entries;
}

const BadArchive kBadArchives[] = {
    {"ParentEntry",
     [](const std::string& path, const std::string& folder) {
       pack(path, withEntry(bundleEntries("Halvenor"), folder, "../evil.txt"));
     }},
    {"ParentEntryInsideTheBundle",
     [](const std::string& path, const std::string& folder) {
       pack(path, withEntry(bundleEntries("Halvenor"), folder, "Halvenor.bundle/../../ProceduralWallpaper/evil.txt"));
     }},
    {"AbsoluteEntry",
     [](const std::string& path, const std::string& folder) {
       pack(path, withEntry(bundleEntries("Halvenor"), folder, folder + "/absolute-evil.txt"));
     }},
    {"SymbolicLink",
     [](const std::string& path, const std::string&) {
       ASSERT_TRUE(zipfixtures::writeRawArchive(path, {{"Halvenor.bundle/Info.plist", "<plist/>"},
                                                       {"Halvenor.bundle/Halvenor", "code"},
                                                       {"Halvenor.bundle/up", "../../..", true}}));
     }},
    {"AnotherPassword",
     [](const std::string& path, const std::string&) { pack(path, bundleEntries("Halvenor"), "an0therPasswd"); }},
    {"AnotherTopFolder", [](const std::string& path, const std::string&) { pack(path, bundleEntries("Murdelle")); }},
    {"SomethingBesideTheBundle",
     [](const std::string& path, const std::string& folder) {
       pack(path, withEntry(bundleEntries("Halvenor"), folder, "README.txt"));
     }},
    {"NoExecutable",
     [](const std::string& path, const std::string&) {
       auto entries = bundleEntries("Halvenor");
       std::erase_if(entries, [](const auto& entry) { return entry.name == "Halvenor.bundle/Halvenor"; });
       pack(path, entries);
     }},
    {"NoArchive", [](const std::string& path, const std::string&) { testing_support::writeFile(path, "PK junk"); }},
    // The zip wrapper skips an entry whose file cannot be made (here a file stands where its folder
    // would go); the installer finds it missing.
    {"AnEntryThatCannotBeMade",
     [](const std::string& path, const std::string& folder) {
       auto entries = bundleEntries("Halvenor");
       testing_support::writeFile(folder + "/inner", "inner");
       entries.push_back({folder + "/inner", "Halvenor.bundle/spark.data/inner"});
       pack(path, entries);
     }},
};

class BadArchiveTest : public InstallFaultTest, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(BadArchiveTest, IsAnUnzipErrorThatLeavesNothingAndDeletesTheCacheFile) {
  const std::string file = std::string(GetParam().name) + ".zip";
  GetParam().make(packages_ + "/" + file, folder_);
  EXPECT_EQ(installFile(file), "Unzip Error");
  EXPECT_TRUE(console_->contains("Unzip failed: "));
  EXPECT_FALSE(platform::fs::fileExists(cacheFile(packageURL(file))));
  for (const std::string& evil : {root_("/System/Library/evil.txt"), proceduralFolder() + "/evil.txt",
                                  folder_ + "/absolute-evil.txt", proceduralFolder() + "/README.txt"})
    EXPECT_FALSE(platform::fs::fileExists(evil)) << evil;
  EXPECT_EQ(*platform::fs::contentsOfDirectory(proceduralFolder()), std::vector<std::string>{"Halvenor.bundle"});
  expectOldIntactThenNextInstallSucceeds();
}

INSTANTIATE_TEST_SUITE_P(Installer, BadArchiveTest, ::testing::ValuesIn(kBadArchives),
                         [](const auto& test) { return std::string(test.param.name); });

// The bytes of the files under a folder.
std::uintmax_t installedBytes(const std::string& folder) {
  std::uintmax_t total = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

TEST_F(InstallFaultTest, AFullDiskDuringTheExtractionLeavesTheOldPlugIn) {
  ASSERT_TRUE(platform::fs::copyItem(builtPackage("Halvenor"), packages_ + "/again.zip"));
  // A small file system of its own for the system folder where the machine allows one: the old
  // plug-in, then a filler that leaves less room than the new one needs.
  platform::fs::removeItem(installedBundle("Halvenor"));
  // The package is in the cache already (which lies outside the small file system).
  const std::string cached = cacheFile(packageURL("again.zip"));
  ASSERT_TRUE(platform::fs::copyItem(builtPackage("Halvenor"), cached));
  const std::size_t bundleBytes = 4 << 20;  // room for the old plug-in of any build
  SmallFileSystem small(root_("/System/Library"), 3 * bundleBytes);
  struct rlimit previousLimit {};
  const bool limited = !small.mounted();
  if (small.mounted()) {
    installOld("Halvenor");
    ASSERT_EQ(snapshotOf(installedBundle("Halvenor")), old_);
    // Leave half the room the new plug-in needs, whatever this build's libraries weigh.
    const std::uintmax_t needed = installedBytes(installedBundle("Halvenor"));
    const std::uintmax_t available = std::filesystem::space(root_("/System/Library")).available;
    ASSERT_GT(available, needed);
    testing_support::writeFile(root_("/System/Library/filler"), std::string(available - needed / 2, 'f'));
  } else {
    // Else a limit on the size of the files this process writes: the library cannot be written.
    installOld("Halvenor");
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previousLimit);
    struct rlimit limit = previousLimit;
    limit.rlim_cur = 1 << 20;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  const std::string outcome = installFile("again.zip");
  if (limited) ::setrlimit(RLIMIT_FSIZE, &previousLimit);
  EXPECT_EQ(outcome, "Unzip Error");
  // The package is not at fault: it stays in the cache for the next try.
  EXPECT_EQ(platform::fs::readFile(cached), platform::fs::readFile(builtPackage("Halvenor")));
  if (small.mounted()) platform::fs::removeItem(root_("/System/Library/filler"));  // room made
  expectOldIntactThenNextInstallSucceeds();
}

// The new plug-in is swapped in, but the folder's entry does not reach the disk: no success is
// claimed that a power cut could take back.
TEST_F(InstallFaultTest, AnInstallWhoseFolderCannotBeFlushedIsAnUnzipError) {
  struct stat folder {};
  ASSERT_EQ(::stat(platform::fs::deletingLastPathComponent(installedBundle("Halvenor")).c_str(), &folder), 0);
  testing_support::FsyncStandIn failing([&folder](int fd) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_dev == folder.st_dev && status.st_ino == folder.st_ino) {
      errno = EIO;
      return -1;
    }
    return testing_support::realFsync(fd);
  });
  EXPECT_EQ(tapInstall(), "Unzip Error");
  EXPECT_TRUE(console_->contains("Unzip failed: the new plug-in stands at " + installedBundle("Halvenor") + ", but " +
                                 platform::fs::deletingLastPathComponent(installedBundle("Halvenor")) +
                                 " cannot be flushed to the disk: Input/output error"));
}

// The application itself, started as the device starts it (its bundle in a device root prepared by
// the runner, through its launcher), killed while it unpacks a large package, then started again.
class KilledAppTest : public InstallerTest {
 protected:
  // Starts the application with a script that opens the fireworks row and taps install.
  pid_t startApp(const std::string& name, const std::string& extra) {
    const std::string script = folder_ + "/" + name + ".txt";
    testing_support::writeFile(script, "wait 0.5\ntap 160 340\nwait 0.8\ntap 295 42\n" + extra);
    const std::string vorpex = root_("/Applications/Tapestra.app/Vorpex");
    std::vector<char*> argv{const_cast<char*>(vorpex.c_str()), const_cast<char*>("--script"),
                            const_cast<char*>(script.c_str()), nullptr};
    std::vector<char*> envp{nullptr};
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, vorpex.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    return pid;
  }
  std::string stagedPadding() const {
    for (const std::string& name : stagingLeftovers()) {
      const std::string path = root_("/System/Library/" + name + "/Halvenor.bundle/padding.data");
      if (platform::fs::fileExists(path)) return path;
    }
    return {};
  }
};

TEST_F(KilledAppTest, KilledInTheMiddleOfAnExtractionItLeavesTheOldPlugInAndTheNextRunInstalls) {
  ASSERT_EQ(testing_support::runProgram({RUN_DEVICE, "prepare", "--root", root_.path()}), 0);
  const std::string settingsPath = root_("/Applications/Tapestra.app/Settings.plist");
  auto settings = platform::Value::fromPlistFile(settingsPath);
  ASSERT_TRUE(settings && settings->dictionary());
  settings->dictionary()->set("CatalogueURL", service_->baseURL());
  ASSERT_TRUE(settings->writeToFile(settingsPath));
  installOld("Halvenor");
  const Snapshot old = snapshotOf(installedBundle("Halvenor"));

  // The catalogue's Halvenor: the plug-in with a large first file, so that unpacking takes a moment.
  const std::string padding = folder_ + "/padding.data";
  const auto random = platform::crypto::randomBytes(12 << 20);
  ASSERT_TRUE(platform::fs::writeFile(padding, random, false));
  auto entries = bundleEntries("Halvenor");
  entries.insert(entries.begin(), {padding, "Halvenor.bundle/padding.data"});
  platform::fs::removeItem(packages_ + "/Halvenor.zip");
  pack(packages_ + "/Halvenor.zip", entries);

  const pid_t app = startApp("install", "wait 60\n");
  bool killed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!killed && std::chrono::steady_clock::now() < deadline) {
    if (!stagedPadding().empty()) {
      killed = ::kill(app, SIGKILL) == 0;
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  int status = 0;
  ::waitpid(app, &status, 0);
  ASSERT_TRUE(killed) << "the application never began to unpack";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the application ended on its own";
  const auto partial = platform::fs::fileSize(stagedPadding());
  EXPECT_LT(partial.value_or(0), random.size());  // killed in the middle of the extraction
  EXPECT_EQ(snapshotOf(installedBundle("Halvenor")), old);
  std::string why;
  EXPECT_EQ(loadedIdentifier(installedBundle("Halvenor"), &why), "Halvenor") << why;

  // The next run takes the package from the cache, clears the staging folder and installs.
  const pid_t again = startApp("again", "wait 5\ndump " + folder_ + "/again.json\n");
  ASSERT_EQ(::waitpid(again, &status, 0), again);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto text = platform::fs::readFile(folder_ + "/again.json");
  const auto dump = text ? platform::fromJson(std::string(text->begin(), text->end())) : std::nullopt;
  EXPECT_EQ(dump ? (*dump)["alert"]["title"] : platform::Value(), platform::Value("Successfully Applyed"));
  EXPECT_TRUE(stagingLeftovers().empty());
  EXPECT_EQ(packageDownloads(), 1u);
  const Snapshot installed = snapshotOf(installedBundle("Halvenor"));
  EXPECT_EQ(installed.size(), old.size() + 1);
  EXPECT_EQ(installed.at("Halvenor"), old.at("Halvenor"));
  EXPECT_EQ(installed.at("padding.data").substr(7), platform::crypto::hexEncode(platform::crypto::sha256(random)));
}

}  // namespace
}  // namespace installer_tests
