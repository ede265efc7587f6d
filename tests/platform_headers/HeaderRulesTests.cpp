// The platform library's headers keep Qt to themselves: a header that includes a Qt header is a
// private one, named ...Impl.h and included only from the library's sources, so that what the
// system includes from platform/ never pulls Qt in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "#include <QPainter>", "#include <QtGui/QImage>", "#include <qglobal.h>", also in quotes.
const std::regex kQtInclude(R"(^\s*#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]+/[^>"]*|q[a-z0-9_]+\.h)[>"])");

// The lines "path:line: text" of the headers below `folder`, other than the ...Impl.h ones, that
// include a Qt header.
std::vector<std::string> qtIncludesOutsidePrivateHeaders(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || path.extension() != ".h" || path.stem().string().ends_with("Impl")) continue;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (std::regex_search(line, kQtInclude)) {
        found.push_back(fs::relative(path, folder).string() + ":" + std::to_string(number) + ": " + line);
      }
    }
  }
  return found;
}

TEST(PlatformHeaders, OnlyPrivateImplHeadersIncludeQt) {
  ASSERT_TRUE(fs::is_directory(PLATFORM_SOURCE_DIR));
  // The pattern knows Qt's headers when it sees them, and nothing of ours or of the standard library.
  for (const char* qt :
       {"#include <QPainter>", "#include <QtGui/QImage>", "  # include \"QRectF\"", "#include <qglobal.h>"}) {
    EXPECT_TRUE(std::regex_search(std::string(qt), kQtInclude)) << qt;
  }
  for (const char* other :
       {"#include <queue>", "#include \"platform/graphics/Geometry.h\"", "#include <quazip/unzip.h>"}) {
    EXPECT_FALSE(std::regex_search(std::string(other), kQtInclude)) << other;
  }

  std::string listed;
  for (const std::string& line : qtIncludesOutsidePrivateHeaders(PLATFORM_SOURCE_DIR)) listed += line + "\n";
  EXPECT_EQ(listed, "") << "Qt belongs in the private ...Impl.h headers and the sources";
}

}  // namespace
