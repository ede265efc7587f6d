/*
 * Runs the EZZipTools archive writer and extractor against a temporary folder that SetUp creates
 * fresh for each test and TearDown removes. Archives are made either by EZZipTools itself or by
 * the zipfixtures raw writer, which can produce entry names and links the tool would never write.
 * They are then examined through readEntryInfos and extracted, and the files on disk are checked.
 * The cases cover passwords, deriving a default target from the zip path, replacing existing
 * files, failures that stop extraction and failures that only skip an entry. They also cover
 * refusing entries that would land outside the target, not following symbolic links already in it,
 * entry timestamps, and interoperability with the unzip command.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ZipFixtures.h"
#include "engine/ZipTools/EZZipTools.h"
#include "platform/foundation/FileManager.h"

namespace {

namespace fs = std::filesystem;
using zipfixtures::RawEntry;

// The one password used for every encrypted archive. The wrong-password cases use a different
// string.
const std::string kTestPassword = "t3stPackage9";

// Returns nullopt when the file cannot be opened, so a missing file fails a comparison differently
// from an empty one. Binary mode keeps the bytes exactly as written.
std::optional<std::string> readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// lstat reports on the link itself, so a dangling symbolic link still counts as existing and no
// link is followed.
bool existsNoFollow(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Bytes that deflate cannot shrink, longer than several 4096-byte chunks.
std::string noise(std::size_t size) {
  std::string bytes(size, '\0');
  unsigned state = 12345;
  for (char& byte : bytes) {
    // One linear congruential step per byte, from a fixed seed. The bits from 16 upward become the
    // byte, so every run produces the same bytes.
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 16);
  }
  return bytes;
}

class EZZipToolsTest : public ::testing::Test {
 protected:
  // Each test gets its own root, so names built with path() never collide between tests.
  void SetUp() override { root_ = platform::fs::makeTemporaryDirectory("zip-tests"); }
  void TearDown() override { platform::fs::removeItem(root_); }

  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

  // Writes a source file under <root>/src and returns its path.
  std::string source(const std::string& relative, const std::string& contents) const {
    const std::string file = path("src/" + relative);
    testing_support::writeFile(file, contents);
    return file;
  }

  // Every file and link below the root that is neither under `folder` nor an archive.
  std::set<std::string> entriesOutside(const std::string& folder) const {
    std::set<std::string> found;
    // Real directories are skipped, but a link to a directory is kept, so a planted link would be
    // listed. The trailing "/" keeps "target2" from matching "target". Archives are excluded
    // because the tests write them under the root themselves.
    for (const auto& item : fs::recursive_directory_iterator(root_)) {
      const std::string name = item.path().string();
      if (item.is_directory() && !item.is_symlink()) continue;
      if (name.rfind(folder + "/", 0) == 0 || item.path().extension() == ".zip") continue;
      found.insert(name);
    }
    return found;
  }

  std::string root_;
};

TEST_F(EZZipToolsTest, WrittenArchivesRoundTripWithAndWithoutPassword) {
  // 3 * 4096 + 123 = 12411 bytes: three full 4096-byte chunks plus a partial one.
  const std::string big = noise(3 * 4096 + 123);
  const std::vector<std::string> files = {source("one/small.txt", "small text\n"), source("two/deep/big.bin", big),
                                          source("empty.txt", "")};
  const struct {
    const char* label;
    std::optional<std::string> password;
    bool encrypted;
  } cases[] = {{"absent", std::nullopt, false}, {"empty", std::string(), false}, {"set", kTestPassword, true}};

  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string zip = path(std::string(c.label) + ".zip");
    const std::string target = path(std::string("out-") + c.label);
    ASSERT_TRUE(EZZipTools::createZipFilePasswordToZipFilesArr(zip, c.password, files));

    const auto infos = zipfixtures::readEntryInfos(zip);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[0].name, "small.txt");  // stored under the last path component
    EXPECT_EQ(infos[1].name, "big.bin");
    EXPECT_EQ(infos[2].name, "empty.txt");
    for (const auto& info : infos) {
      // In the ZIP general-purpose flag, bit 0 marks an encrypted entry and bit 3 marks sizes and
      // check value carried in a data descriptor after the data. The writer must leave bit 3
      // clear.
      EXPECT_EQ((info.flag & 0x1u) != 0, c.encrypted) << info.name;
      EXPECT_EQ(info.flag & 0x8u, 0u) << info.name << " has a data descriptor";
    }

    // The same optional password that was used to write the archive is passed to extraction.
    ASSERT_TRUE(EZZipTools::unZipFileToUnzipDirectoryPathPassword(zip, target, c.password));
    EXPECT_EQ(readText(target + "/small.txt"), "small text\n");
    EXPECT_EQ(readText(target + "/big.bin"), big);
    EXPECT_EQ(readText(target + "/empty.txt"), "");
  }
}

TEST_F(EZZipToolsTest, CreatesFoldersParentsAndTurnsBackslashesIntoSlashes) {
  const std::string zip = path("tree.zip");
  // A name ending in "/" is a folder entry. Backslashes count as separators, so "sub\\file.txt"
  // lands at sub/file.txt. implicit/parents has no folder entries, so its folders must be created
  // from the file's own path.
  ASSERT_TRUE(zipfixtures::writeRawArchive(zip, {{"docs/", ""},
                                                 {"docs/sub/deep.txt", "deep"},
                                                 {"top.txt", "top"},
                                                 {"sub\\file.txt", "backslashed"},
                                                 {"win\\folder\\", ""},
                                                 {"implicit/parents/leaf.txt", "leaf"}}));
  const std::string target = path("out");
  ASSERT_TRUE(EZZipTools::unZipFileToUnzipDirectoryPath(zip, target));

  EXPECT_TRUE(fs::is_directory(target + "/docs"));
  EXPECT_EQ(readText(target + "/docs/sub/deep.txt"), "deep");
  EXPECT_EQ(readText(target + "/top.txt"), "top");
  EXPECT_EQ(readText(target + "/sub/file.txt"), "backslashed");
  EXPECT_FALSE(existsNoFollow(target + "/sub\\file.txt"));
  EXPECT_TRUE(fs::is_directory(target + "/win/folder"));
  EXPECT_EQ(readText(target + "/implicit/parents/leaf.txt"), "leaf");
}

TEST_F(EZZipToolsTest, AbsentOrEmptyTargetIsTheZipPathWithoutItsExtension) {
  const std::string hello = source("hello.txt", "hello");
  using Extract = std::function<bool(const std::string& zip)>;
  const struct {
    const char* label;
    bool encrypted;
    Extract extract;
  } cases[] = {
      {"unZipFile", false, [](const std::string& zip) { return EZZipTools::unZipFile(zip); }},
      {"unZipFilePassword", true,
       [](const std::string& zip) { return EZZipTools::unZipFilePassword(zip, kTestPassword); }},
      {"empty target", false,
       [](const std::string& zip) { return EZZipTools::unZipFileToUnzipDirectoryPath(zip, std::string()); }},
      {"no target, no password", false,
       [](const std::string& zip) {
         return EZZipTools::unZipFileToUnzipDirectoryPathPassword(zip, std::nullopt, std::nullopt);
       }},
      {"empty target, password", true,
       [](const std::string& zip) {
         return EZZipTools::unZipFileToUnzipDirectoryPathPassword(zip, std::string(), kTestPassword);
       }},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A separate folder per case keeps one case's output from satisfying the next.
    const std::string folder = path("case" + std::to_string(index++));
    const std::string zip = folder + "/pkg.zip";
    platform::fs::createDirectory(folder, true);
    ASSERT_TRUE(EZZipTools::createZipFilePasswordToZipFilesArr(
        zip, c.encrypted ? std::optional<std::string>(kTestPassword) : std::nullopt, {hello}));
    ASSERT_TRUE(c.extract(zip));
    EXPECT_EQ(readText(folder + "/pkg/hello.txt"), "hello");
  }
}

TEST_F(EZZipToolsTest, ReplacesExistingFiles) {
  const std::string zip = path("new.zip");
  ASSERT_TRUE(EZZipTools::createZipFileToZipFilesArr(zip, {source("hello.txt", "new")}));
  const std::string target = path("out");
  testing_support::writeFile(target + "/hello.txt", "an older and much longer content");
  ASSERT_TRUE(EZZipTools::unZipFileToUnzipDirectoryPath(zip, target));
  // The old content is longer than "new". Reading back exactly "new", with no tail of the old
  // text, shows the file was truncated rather than overwritten in place.
  EXPECT_EQ(readText(target + "/hello.txt"), "new");
}

TEST_F(EZZipToolsTest, MissingOrEmptyArchiveFailsAndCreatesNothing) {
  const std::string empty = path("empty.zip");
  // Writing an archive with no entries succeeds, but extracting it is then refused.
  ASSERT_TRUE(EZZipTools::createZipFileToZipFilesArr(empty, {}));
  ASSERT_TRUE(zipfixtures::readEntryInfos(empty).empty());

  for (const std::string& zip : {path("missing.zip"), empty}) {
    SCOPED_TRACE(zip);
    EXPECT_FALSE(EZZipTools::unZipFile(zip));
    EXPECT_FALSE(EZZipTools::unZipFileToUnzipDirectoryPath(zip, path("out")));
  }
  // Neither the explicit target "out" nor the derived targets "missing" and "empty" may be created
  // when extraction fails.
  EXPECT_FALSE(existsNoFollow(path("missing")));
  EXPECT_FALSE(existsNoFollow(path("empty")));
  EXPECT_FALSE(existsNoFollow(path("out")));
}

TEST_F(EZZipToolsTest, WrongOrMissingPasswordFails) {
  const std::string zip = path("locked.zip");
  ASSERT_TRUE(EZZipTools::createZipFilePasswordToZipFilesArr(
      zip, kTestPassword, {source("a.txt", "secret text, secret text, secret text"), source("b.bin", noise(9000))}));
  const std::optional<std::string> wrong[] = {std::string("wr0ngPackage"), std::string(), std::nullopt};
  for (const auto& password : wrong) {
    // value_or gives the absent password a readable trace label.
    SCOPED_TRACE(password.value_or("(absent)"));
    EXPECT_FALSE(EZZipTools::unZipFileToUnzipDirectoryPathPassword(zip, path("out"), password));
  }
}

TEST_F(EZZipToolsTest, BadCheckValueStopsAndKeepsWhatWasWritten) {
  const std::string zip = path("crc.zip");
  ASSERT_TRUE(zipfixtures::writeRawArchive(
      zip, {{"first.txt", "first"}, {"bad.txt", "damaged", false, true}, {"after.txt", "after"}}));
  const std::string target = path("out");
  // Extraction stops at bad.txt and returns false. first.txt, already written, stays on disk, and
  // after.txt is never reached.
  EXPECT_FALSE(EZZipTools::unZipFileToUnzipDirectoryPath(zip, target));
  EXPECT_EQ(readText(target + "/first.txt"), "first");
  EXPECT_FALSE(existsNoFollow(target + "/after.txt"));
}

TEST_F(EZZipToolsTest, EntryWhoseFileCannotBeCreatedIsSkipped) {
  const std::string zip = path("skip.zip");
  ASSERT_TRUE(zipfixtures::writeRawArchive(zip, {{"blocked.txt", "cannot land"}, {"next.txt", "next"}}));
  const std::string target = path("out");
  // Writing a file inside blocked.txt makes it a directory, so that entry's file cannot be
  // created.
  testing_support::writeFile(target + "/blocked.txt/inside", "a folder stands in the way");
  // Unlike the check-value case, this failure only skips the entry. Extraction goes on to next.txt
  // and still returns true.
  EXPECT_TRUE(EZZipTools::unZipFileToUnzipDirectoryPath(zip, target));
  EXPECT_TRUE(fs::is_directory(target + "/blocked.txt"));
  EXPECT_EQ(readText(target + "/next.txt"), "next");
}

TEST_F(EZZipToolsTest, EntriesLeavingTheTargetAreRefused) {
  // Turning every "/" of the root into "\\" builds an absolute path that becomes the root again
  // once backslashes are read as separators.
  std::string backslashRoot = root_;
  std::replace(backslashRoot.begin(), backslashRoot.end(), '/', '\\');
  const struct {
    const char* label;
    std::vector<RawEntry> entries;
    std::string refused;  // what must not exist inside the target either
  } cases[] = {
      {"parent", {{"../evil.txt", "x"}}, ""},
      {"nested parent", {{"sub/../../evil.txt", "x"}}, ""},
      {"backslash parent", {{"..\\evil.txt", "x"}}, ""},
      {"absolute", {{root_ + "/evil.txt", "x"}}, ""},
      {"backslash absolute", {{backslashRoot + "\\evil.txt", "x"}}, ""},
      {"drive letter", {{"C:\\evil.txt", "x"}}, "C:"},
      {"symbolic link", {{"link", "../..", true}, {"link/evil.txt", "x"}}, "link"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string zip = path("evil" + std::to_string(index++) + ".zip");
    std::vector<RawEntry> entries = {{"first.txt", "first"}};
    entries.insert(entries.end(), c.entries.begin(), c.entries.end());
    ASSERT_TRUE(zipfixtures::writeRawArchive(zip, entries));
    const std::string target = path("work/a/target");
    // The same target path is reused in every case. Clearing it keeps a first.txt left from an
    // earlier case from passing the check.
    fs::remove_all(target);

    EXPECT_FALSE(EZZipTools::unZipFileToUnzipDirectoryPath(zip, target));
    EXPECT_EQ(readText(target + "/first.txt"), "first");
    EXPECT_EQ(entriesOutside(target), std::set<std::string>());
    // `refused` names what must not appear inside the target either: a folder called "C:" for the
    // drive-letter case, or the link itself for the symbolic-link case.
    if (!c.refused.empty()) {
      EXPECT_FALSE(existsNoFollow(target + "/" + c.refused));
    }
  }
}

TEST_F(EZZipToolsTest, ExistingSymbolicLinksInTheTargetAreNotFollowed) {
  const std::string outside = path("outside");
  testing_support::writeFile(outside + "/victim.txt", "precious");
  const struct {
    const char* label;
    const char* link;
    std::string linkTo;
    RawEntry entry;
  } cases[] = {
      {"folder link", "linkdir", outside, {"linkdir/evil.txt", "x"}},
      {"folder link, folder entry", "linkdir", outside, {"linkdir/newdir/", ""}},
      {"file link", "victim.txt", outside + "/victim.txt", {"victim.txt", "overwritten"}},
      {"dangling link", "dangling", outside + "/created.txt", {"dangling", "x"}},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string zip = path("links" + std::to_string(index) + ".zip");
    ASSERT_TRUE(zipfixtures::writeRawArchive(zip, {c.entry}));
    // `index` names both the archive and the target and is advanced only on its second use, so
    // each case's pair shares one number.
    const std::string target = path("target" + std::to_string(index++));
    platform::fs::createDirectory(target, true);
    // The link is created at target/<link> and points at linkTo, which lies outside the target.
    ASSERT_EQ(symlink(c.linkTo.c_str(), (target + "/" + c.link).c_str()), 0);

    EXPECT_FALSE(EZZipTools::unZipFileToUnzipDirectoryPath(zip, target));
    EXPECT_EQ(readText(outside + "/victim.txt"), "precious");
    // Listing the outside folder shows that nothing new appeared there, including created.txt,
    // which the dangling link points to.
    EXPECT_EQ(platform::fs::contentsOfDirectory(outside), std::vector<std::string>{"victim.txt"});
  }
}

TEST_F(EZZipToolsTest, WriterStampsModificationDateAndStopsAtFirstUnreadableFile) {
  const std::string first = source("first.txt", "first");
  std::tm local{};
  local.tm_year = 2020 - 1900;
  // tm_mon counts from 0, so 4 is May and the entry's month must read 5. tm_isdst = -1 lets mktime
  // decide whether summer time applies.
  local.tm_mon = 4;
  local.tm_mday = 17;
  local.tm_hour = 10;
  local.tm_min = 20;
  local.tm_sec = 30;
  local.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  // With flags 0, both times are set on the file itself. The second one is the modification time
  // that the writer stamps on the entry.
  ASSERT_EQ(utimensat(AT_FDCWD, first.c_str(), times, 0), 0);

  const std::string zip = path("partial.zip");
  EXPECT_FALSE(EZZipTools::createZipFileToZipFilesArr(
      zip, {first, path("src/missing.txt"), source("never.txt", "never added")}));
  const auto infos = zipfixtures::readEntryInfos(zip);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].name, "first.txt");
  EXPECT_EQ(infos[0].year, 2020u);
  EXPECT_EQ(infos[0].month, 5u);
  EXPECT_EQ(infos[0].day, 17u);
  EXPECT_EQ(infos[0].hour, 10u);
  EXPECT_EQ(infos[0].minute, 20u);
  EXPECT_EQ(infos[0].second, 30u);

  // An archive path whose folder does not exist makes the writer return false.
  EXPECT_FALSE(EZZipTools::createZipFileToZipFilesArr(path("no/such/folder/a.zip"), {first}));
}

// Info-ZIP's unzip opens the written archives with the password and gives files 0644, executables
// and folders 0755, whatever the modes were when packed and whatever the umask.
TEST_F(EZZipToolsTest, WrittenArchivesOpenWithInfoZipUnzip) {
  // The test is skipped when the unzip command cannot be run.
  if (testing_support::runProgram({"unzip", "-v"}) != 0) GTEST_SKIP() << "no unzip command";
  const std::string big = noise(20000);
  const struct {
    const char* name;
    std::string contents;
    mode_t packed;
    mode_t unpacked;
  } files[] = {
      {"Demo.bundle/note.txt", "for the system tool", 0644, 0644},
      {"Demo.bundle/big.bin", big, 0600, 0644},
      {"Demo.bundle/en.lproj/private.txt", "owner only", 0400, 0644},
      {"Demo.bundle/Demo", "#!/bin/sh\n", 0700, 0755},
      {"Demo.bundle/en.lproj/shared-tool", "#!/bin/sh\n", 0775, 0755},
  };
  std::vector<EZZipTools::ZipEntry> entries;
  for (const auto& file : files) {
    entries.push_back({source(file.name, file.contents), file.name});
    // The mode is set after writing, so the packed mode is exactly this value. 0700 must unpack as
    // 0755, and 0400 or 0600 as 0644.
    ASSERT_EQ(chmod(entries.back().path.c_str(), file.packed), 0);
  }
  const std::string zip = path("system.zip");
  ASSERT_TRUE(EZZipTools::createZipFilePasswordToZipEntries(zip, kTestPassword, entries));

  const auto unzip = [&](const std::string& password, const std::string& folder) {
    // -qq silences output, -o overwrites without asking, -P gives the password and -d sets the
    // destination folder.
    return testing_support::runProgram({"unzip", "-qq", "-o", "-P", password, zip, "-d", folder});
  };
  ASSERT_TRUE(platform::fs::createDirectory(path("system")));
  const mode_t savedMask = umask(077);  // folders unzip makes on its own would be 0700
  const int opened = unzip(kTestPassword, path("system"));
  const int refused = unzip("wr0ngPackage", path("wrong"));
  // The umask is restored before any ASSERT can end the test early, so later tests never run under
  // 077.
  umask(savedMask);
  ASSERT_EQ(opened, 0);
  EXPECT_NE(refused, 0);
  const auto modeOf = [](const std::string& file) {
    struct stat info {};
    // The mask keeps the permission bits plus setuid, setgid and sticky. The fallback 07777 on a
    // failed stat can never equal an expected mode.
    return stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : mode_t{07777};
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const std::string unpacked = path(std::string("system/") + file.name);
    EXPECT_EQ(readText(unpacked), file.contents);
    EXPECT_EQ(modeOf(unpacked), file.unpacked);
  }
  // Under umask 077, folders that unzip made on its own would be 0700, so 0755 here is what the
  // archive sets for its folder entries.
  EXPECT_EQ(modeOf(path("system/Demo.bundle")), 0755u);
  EXPECT_EQ(modeOf(path("system/Demo.bundle/en.lproj")), 0755u);
}

TEST_F(EZZipToolsTest, NamedEntriesUnpackIntoTheirFolders) {
  const std::string zip = path("bundle.zip");
  ASSERT_TRUE(EZZipTools::createZipFilePasswordToZipEntries(
      zip, kTestPassword,
      {{source("lib", "code"), "Demo.bundle/Demo"}, {source("strings", "text"), "Demo.bundle/en.lproj/Main.strings"}}));
  // Each folder has an entry of its own, unencrypted, before the files in it.
  std::vector<std::string> names;
  for (const auto& info : zipfixtures::readEntryInfos(zip)) {
    names.push_back(info.name);
    // Bit 0 must be set exactly for the file entries. Entries whose names end in "/" are stored
    // unencrypted.
    EXPECT_EQ((info.flag & 0x1u) != 0, !info.name.ends_with('/')) << info.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Demo.bundle/", "Demo.bundle/Demo", "Demo.bundle/en.lproj/",
                                             "Demo.bundle/en.lproj/Main.strings"}));
  ASSERT_TRUE(EZZipTools::unZipFileToUnzipDirectoryPathPassword(zip, path("out"), kTestPassword));
  EXPECT_EQ(readText(path("out/Demo.bundle/Demo")), "code");
  EXPECT_EQ(readText(path("out/Demo.bundle/en.lproj/Main.strings")), "text");
}

// Each zip path is shorter than ".zip" itself ("a.z" has 3 characters), and no target is given.
TEST_F(EZZipToolsTest, ShortZipPathWithoutTargetFailsWithConsoleLine) {
  const struct {
    const char* zip;
    std::function<bool(const std::string&)> extract;
  } cases[] = {
      {"a.z", [](const std::string& zip) { return EZZipTools::unZipFile(zip); }},
      {"zip", [](const std::string& zip) { return EZZipTools::unZipFileToUnzipDirectoryPath(zip, ""); }},
      {"", [](const std::string& zip) { return EZZipTools::unZipFilePassword(zip, kTestPassword); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zip);
    testing_support::ConsoleCapture console;
    EXPECT_FALSE(c.extract(c.zip));
    ASSERT_EQ(console.lines().size(), 1u);
    // Each failure writes exactly one console line, and that line names EZZipTools.
    EXPECT_NE(console.lines()[0].find("EZZipTools"), std::string::npos);
  }
}

}  // namespace
