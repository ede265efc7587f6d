#pragma once
// The table of every picture file the application's bundle must hold: its name, how it is stored
// and its pixel size. Built from the names and formats the screens use.

#include <string>
#include <vector>

namespace assets_test {

enum class Storage { Png, Jpeg, ScrambledJpeg, Gif };

struct ExpectedFile {
  std::string name;
  Storage storage;
  int width;   // pixels
  int height;  // pixels
};

const std::vector<ExpectedFile>& expectedFiles();

// Paths given by the build.
std::string generatedPath(const std::string& name);
std::string bundlePath(const std::string& name);

// Whole file contents ("" when it cannot be read).
std::vector<unsigned char> readBytes(const std::string& path);

}  // namespace assets_test
