/*
 * Exercises the platform::fs helpers on real files under a temporary device root: kind checks,
 * creating, removing, copying and moving trees, whole-file writes, bounded reads, sorted listings,
 * dates, the pure path-text functions, tilde expansion and temporary folders. The fixture makes a
 * "work" folder in SetUp, and every path is built with at(). text() turns an unreadable file into
 * "<missing>", so a failed comparison still prints readably. Reads of anything that is not a
 * regular file within the limit must fail quickly, with the reason either handed to the caller or
 * logged once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "platform/foundation/FileManager.h"

namespace fs = platform::fs;

namespace {

class FileManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = root_.path() + "/work";
    // An ASSERT in SetUp stops the test when the work folder cannot be made, so no case runs
    // without it.
    ASSERT_TRUE(fs::createDirectory(dir_));
  }
  std::string at(const std::string& name) const { return dir_ + "/" + name; }
  std::string text(const std::string& path) const {
    auto bytes = fs::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
  }
  // a/one.txt, a/b/two.txt
  std::string makeTree() {
    // No folders are made first, so the tree relies on writeFile creating a and a/b.
    testing_support::writeFile(at("a/one.txt"), "1");
    testing_support::writeFile(at("a/b/two.txt"), "22");
    return at("a");
  }

  testing_support::TemporaryDeviceRoot root_;
  std::string dir_;
};

TEST_F(FileManagerTest, ExistenceAndKinds) {
  testing_support::writeFile(at("file"), "x");
  // A link to a folder counts as an existing directory, while a dangling link counts as missing,
  // so the checks follow links.
  ASSERT_EQ(::symlink(dir_.c_str(), at("link").c_str()), 0);
  ASSERT_EQ(::symlink(at("nowhere").c_str(), at("dangling").c_str()), 0);
  struct Case {
    std::string path;
    bool exists, isDirectory;
  } cases[] = {{at("file"), true, false}, {dir_, true, true}, {at("link"), true, true},
               {at("missing"), false, false}, {at("dangling"), false, false}, {"", false, false}};
  for (const auto& c : cases) {
    // dir starts opposite to the expected answer, which proves that fileExists writes it on every
    // path, including missing ones.
    bool dir = !c.isDirectory;
    EXPECT_EQ(fs::fileExists(c.path, &dir), c.exists) << c.path;
    EXPECT_EQ(dir, c.isDirectory) << c.path;
    EXPECT_EQ(fs::isDirectory(c.path), c.isDirectory) << c.path;
    EXPECT_EQ(fs::isRegularFile(c.path), c.exists && !c.isDirectory) << c.path;
  }
  EXPECT_TRUE(fs::fileExists(at("file")));
}

TEST_F(FileManagerTest, CreateAndRemoveTrees) {
  // With false, creation fails both when the parents are missing and when the folder already
  // exists (x); the default form succeeds in both cases.
  EXPECT_FALSE(fs::createDirectory(at("x/y/z"), false));
  EXPECT_TRUE(fs::createDirectory(at("x/y/z")));
  EXPECT_TRUE(fs::createDirectory(at("x/y/z")));  // already there
  EXPECT_FALSE(fs::createDirectory(at("x"), false));
  testing_support::writeFile(at("x/y/z/f"), "f");
  EXPECT_TRUE(fs::removeItem(at("x")));
  EXPECT_FALSE(fs::fileExists(at("x")));
  // Removing a path that is already gone reports failure.
  EXPECT_FALSE(fs::removeItem(at("x")));
  ASSERT_EQ(::symlink(at("nowhere").c_str(), at("dangling").c_str()), 0);
  // A dangling link is removed as the link itself, without its target existing.
  EXPECT_TRUE(fs::removeItem(at("dangling")));
}

TEST_F(FileManagerTest, CopyAndMoveRefuseAnExistingDestination) {
  const std::string tree = makeTree();
  testing_support::writeFile(at("taken"), "keep");
  // An existing destination is refused for both copy and move and keeps its "keep" content; a
  // missing source fails as well.
  EXPECT_FALSE(fs::copyItem(tree, at("taken")));
  EXPECT_FALSE(fs::moveItem(tree, at("taken")));
  EXPECT_FALSE(fs::copyItem(at("absent"), at("new")));
  EXPECT_FALSE(fs::moveItem(at("absent"), at("new")));
  EXPECT_EQ(text(at("taken")), "keep");

  // The copy is recursive and leaves the source tree intact.
  ASSERT_TRUE(fs::copyItem(tree, at("copy")));
  EXPECT_EQ(text(at("copy/b/two.txt")), "22");
  EXPECT_EQ(text(at("a/b/two.txt")), "22");
  ASSERT_TRUE(fs::moveItem(at("copy"), at("moved")));
  EXPECT_FALSE(fs::fileExists(at("copy")));
  EXPECT_EQ(text(at("moved/one.txt")), "1");
  ASSERT_TRUE(fs::copyItem(at("a/one.txt"), at("single")));
  EXPECT_EQ(text(at("single")), "1");
}

TEST_F(FileManagerTest, MoveAcrossFileSystemsCopiesAndRemoves) {
  // The second file system gets a temporary folder of its own, removed whatever happens.
  struct stat here, shm;
  // The test runs only when /dev/shm is writable and lies on a different device (st_dev) from the
  // work folder.
  if (::stat(dir_.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
      ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system to move to";
  std::string other = "/dev/shm/foundation-move-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so other then holds the folder's real name.
  ASSERT_NE(::mkdtemp(other.data()), nullptr);
  struct RemovedAtTheEnd {
    std::string folder;
    // The destructor removes the folder even when an ASSERT below ends the test early.
    ~RemovedAtTheEnd() { fs::removeItem(folder); }
  } removed{other};
  const std::string target = other + "/moved";
  const std::string tree = makeTree();
  ASSERT_TRUE(fs::moveItem(tree, target));
  EXPECT_FALSE(fs::fileExists(tree));
  EXPECT_EQ(text(target + "/b/two.txt"), "22");
}

TEST_F(FileManagerTest, WritesReplaceWholeFiles) {
  // Both modes must replace the whole file: the 3-byte second write leaves no tail of the longer
  // first content and no temporary name in the folder.
  for (bool atomic : {true, false}) {
    SCOPED_TRACE(atomic);
    const std::string path = at("data.bin");
    ASSERT_TRUE(fs::writeFile(path, std::string_view("a longer first content"), atomic));
    // The zero byte checks that the content is handled as bytes and is not cut at a NUL.
    ASSERT_TRUE(fs::writeFile(path, platform::Data{'n', 0, 'w'}, atomic));
    EXPECT_EQ(fs::readFile(path), (platform::Data{'n', 0, 'w'}));
    EXPECT_EQ(fs::fileSize(path), 3u);
    EXPECT_EQ(fs::contentsOfDirectory(dir_), (std::vector<std::string>{"data.bin"}));
    EXPECT_FALSE(fs::writeFile(at("no/such/folder/f"), std::string_view("x"), atomic));
    fs::removeItem(path);
  }
  EXPECT_FALSE(fs::readFile(at("absent")).has_value());
  // Reading a directory fails like reading a missing file.
  EXPECT_FALSE(fs::readFile(dir_).has_value());
  EXPECT_FALSE(fs::fileSize(at("absent")).has_value());
}

// A whole file is read only when it is a regular file within the limit; nothing else holds the
// reader up (a FIFO without a writer would in open(), a link to /dev/zero would fill the memory).
TEST_F(FileManagerTest, ReadsOnlyARegularFileWithinItsLimit) {
  // The limit is inclusive: a file of exactly 64 bytes is still read.
  constexpr std::uint64_t kLimit = 64;
  const std::string path = at("file");
  const struct {
    const char* what;
    std::function<void()> make;
    std::optional<std::string> bytes;  // what is read; nullopt: nothing
  } read[] = {
      {"a file", [&] { testing_support::writeFile(path, "some bytes"); }, "some bytes"},
      {"an empty file", [&] { testing_support::writeFile(path, ""); }, ""},
      {"a file of the limit's size", [&] { testing_support::writeFile(path, std::string(kLimit, 'x')); },
       std::string(kLimit, 'x')},
      {"a link to a file",
       [&] {
         testing_support::writeFile(at("target"), "linked");
         std::filesystem::create_symlink(at("target"), path);
       },
       "linked"},
  };
  for (const auto& c : read) {
    SCOPED_TRACE(c.what);
    // remove_all clears whatever the previous case left at path, links included.
    std::filesystem::remove_all(path);
    c.make();
    std::string why;
    const auto bytes = fs::readFile(path, kLimit, &why);
    ASSERT_TRUE(bytes) << why;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.bytes);
  }

  // A file of the kernel tells no size: what it gives counts against the limit.
  const auto status = fs::readFile("/proc/self/status", 1 << 20);
  ASSERT_TRUE(status);
  // rfind with position 0 checks that the text starts with "Name:".
  EXPECT_EQ(std::string(status->begin(), status->end()).rfind("Name:", 0), 0u);
  std::string large;
  EXPECT_FALSE(fs::readFile("/proc/self/status", 16, &large));
  EXPECT_EQ(large, "larger than 16 bytes");

  for (const auto& c : testing_support::notFiles(kLimit, "64 bytes")) {
    SCOPED_TRACE(c.what);
    c.make(path);
    for (const bool withError : {true, false}) {
      testing_support::ConsoleCapture console;
      std::string why;
      std::optional<platform::Data> bytes;
      // The read must return within the bound of 5; a FIFO or a device would otherwise block or
      // fill memory.
      EXPECT_TRUE(testing_support::endsWithin(
          5, [&] { bytes = fs::readFile(path, kLimit, withError ? &why : nullptr); }, path))
          << "the read waited";
      EXPECT_FALSE(bytes);
      // With `error` the caller says it; without, the reader says it once.
      EXPECT_EQ(why, withError ? c.reason : "");
      EXPECT_EQ(console.lines(), withError ? std::vector<std::string>{}
                                           : std::vector<std::string>{"Not reading " + path + ": it is " + c.reason});
    }
  }

  testing_support::ConsoleCapture console;
  std::string why;
  // A missing file gives the reason "missing", and a missing parent fails too, yet neither logs
  // anything.
  EXPECT_FALSE(fs::readFile(at("absent"), kLimit, &why));
  EXPECT_EQ(why, "missing");
  EXPECT_FALSE(fs::readFile(at("absent/below"), kLimit));
  EXPECT_TRUE(console.lines().empty());  // nothing there is nothing to say
}

TEST_F(FileManagerTest, ListsSortedNames) {
  for (const char* name : {"b", "a", "C", ".hidden"}) testing_support::writeFile(at(name), name);
  // Names sort by byte value, so '.' comes before 'C' and 'C' before 'a', and hidden names are
  // listed.
  EXPECT_EQ(fs::contentsOfDirectory(dir_), (std::vector<std::string>{".hidden", "C", "a", "b"}));
  EXPECT_FALSE(fs::contentsOfDirectory(at("absent")).has_value());
  // "a" is a regular file here, and listing a file fails just like listing a missing folder.
  EXPECT_FALSE(fs::contentsOfDirectory(at("a")).has_value());
}

TEST_F(FileManagerTest, Dates) {
  const std::string path = at("dated");
  testing_support::writeFile(path, "d");
  // The fractional half second survives the set-and-read round trip.
  ASSERT_TRUE(fs::setModificationDate(path, platform::Date{1387000000.5}));
  EXPECT_EQ(fs::modificationDate(path), platform::Date{1387000000.5});
  const auto created = fs::creationDate(path);
  ASSERT_TRUE(created.has_value());
  // The creation date must fall between an hour ago and one second from now.
  EXPECT_LE(created->secondsSince1970, static_cast<double>(std::time(nullptr)) + 1);
  EXPECT_GT(created->secondsSince1970, static_cast<double>(std::time(nullptr)) - 3600);
  EXPECT_FALSE(fs::modificationDate(at("absent")).has_value());
  EXPECT_FALSE(fs::creationDate(at("absent")).has_value());
  EXPECT_FALSE(fs::setModificationDate(at("absent"), platform::Date{0}));
}

TEST(PathTextTest, ComponentsAndExtensions) {
  struct Case {
    const char* path;
    const char* last;
    const char* parent;
    const char* extension;
    const char* withoutExtension;
  } cases[] = {
      {"/a/b", "b", "/a", "", "/a/b"},
      {"/a/b/", "b", "/a", "", "/a/b"},
      {"/a", "a", "/", "", "/a"},
      {"/", "/", "/", "", "/"},
      {"", "", "", "", ""},
      {"name", "name", "", "", "name"},
      {"dir/x.tar.gz", "x.tar.gz", "dir", "gz", "dir/x.tar"},
      {"/p/Info.plist/", "Info.plist", "/p", "plist", "/p/Info"},
      {"/a.b/c", "c", "/a.b", "", "/a.b/c"},
      {"/a/.hidden", ".hidden", "/a", "", "/a/.hidden"},
      {"/a/end.", "end.", "/a", "", "/a/end."},
      {"a//b", "b", "a", "", "a//b"},
  };
  // The cases show that a trailing slash is ignored, that "/" is its own last component and
  // parent, and that an extension needs a dot that is neither first nor last in the last
  // component; "a//b" keeps its doubled slash when no extension is removed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fs::lastPathComponent(c.path), c.last);
    EXPECT_EQ(fs::deletingLastPathComponent(c.path), c.parent);
    EXPECT_EQ(fs::pathExtension(c.path), c.extension);
    EXPECT_EQ(fs::deletingPathExtension(c.path), c.withoutExtension);
  }
}

TEST(PathTextTest, Appending) {
  struct Case {
    const char* path;
    const char* component;
    const char* joined;
  } cases[] = {
      {"/a", "b", "/a/b"}, {"/a/", "b", "/a/b"},   {"/a", "/b/", "/a/b"}, {"/", "b", "/b"},
      {"", "b", "b"},      {"/a", "", "/a"},       {"a", "b/c", "a/b/c"},
  };
  // The join leaves exactly one slash between parts and drops the component's trailing slash; an
  // empty path gives the component alone, and an empty component leaves the path unchanged.
  for (const auto& c : cases) EXPECT_EQ(fs::appendingPathComponent(c.path, c.component), c.joined) << c.path;
}

TEST(PathTextTest, TildeIsTheDeviceHome) {
  testing_support::TemporaryDeviceRoot root;
  const std::string home = root("/var/mobile");
  // Only a bare "~" or a "~/" prefix expands, to the device root's /var/mobile; "~other" and a
  // tilde anywhere else stay as written.
  EXPECT_EQ(fs::expandTilde("~"), home);
  EXPECT_EQ(fs::expandTilde("~/Documents/x"), home + "/Documents/x");
  EXPECT_EQ(fs::expandTilde("~other/x"), "~other/x");
  EXPECT_EQ(fs::expandTilde("/abs/~"), "/abs/~");
}

TEST(TemporaryDirectoryTest, UsesTmpdir) {
  testing_support::TemporaryDeviceRoot root;
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", root.path().c_str(), 1);
  const std::string a = fs::makeTemporaryDirectory("unit");
  const std::string b = fs::makeTemporaryDirectory("unit");
  // TMPDIR is put back before any check, so a failed expectation cannot leave it redirected.
  if (old) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs::isDirectory(a));
  EXPECT_EQ(fs::deletingLastPathComponent(a), root.path());
  // Each folder lies directly in TMPDIR and its name begins with "unit-".
  EXPECT_EQ(fs::lastPathComponent(a).rfind("unit-", 0), 0u);
}

}  // namespace
