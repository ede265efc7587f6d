// The expected picture files of Tapestra.app.

#include "ResourceTable.h"

#include <fstream>
#include <iterator>

namespace assets_test {

namespace {

void addPngPair(std::vector<ExpectedFile>& files, const std::string& stem, int pointWidth, int pointHeight) {
  files.push_back({stem + "@2x.png", Storage::Png, pointWidth * 2, pointHeight * 2});
  files.push_back({stem + ".png", Storage::Png, pointWidth, pointHeight});
}

void addGifPair(std::vector<ExpectedFile>& files, const std::string& stem, int points) {
  files.push_back({stem + "@2x.gif", Storage::Gif, points * 2, points * 2});
  files.push_back({stem + ".gif", Storage::Gif, points, points});
}

std::vector<ExpectedFile> buildTable() {
  std::vector<ExpectedFile> files;
  // Tab bar: backgrounds and the icon pairs of "first", "second", "third".
  addPngPair(files, "tabbar_selected_background", 107, 49);
  addPngPair(files, "tabbar_normal_background", 107, 49);
  for (const char* stem : {"first", "second", "third"}) {
    addPngPair(files, std::string(stem) + "_selected", 30, 30);
    addPngPair(files, std::string(stem) + "_normal", 30, 30);
  }
  // Navigation bar: the two backgrounds and the 50 x 45 buttons, by full file name (plus "@2x").
  addPngPair(files, "listviewiconNaviBar5", 320, 65);
  addPngPair(files, "listviewiconNaviBar4", 320, 45);
  for (const char* stem : {"navibarback", "navibardone", "navibarsettings", "navibarreset"}) {
    addPngPair(files, stem, 50, 45);
  }
  // List cells: the frame image and the two spinners.
  addPngPair(files, "PictureCellMask360", 320, 360);
  addGifPair(files, "LLRefreshLoading", 32);
  addGifPair(files, "LLInfiniteScrolling", 32);
  // Settings buttons (rows of 290 x 55).
  addPngPair(files, "fivestarBackground", 290, 55);
  addPngPair(files, "shareBackground", 290, 55);
  // The guide's pictures: 280 points wide at scale 2, loaded by their full names.
  for (const char* name : {"guide_tabs.png", "guide_install.png", "guide_home.png", "guide_classic.png",
                           "guide_update.png"}) {
    files.push_back({name, Storage::Png, 560, 488});
  }
  files.push_back({"guide_gestures.png", Storage::Png, 560, 300});
  // Creative list pictures and the detail thumbnails "ss<row + 1><position>.jpg".
  const int creativeThumbnails[] = {3, 5, 5, 7, 4};
  for (int row = 0; row < 5; ++row) {
    files.push_back({"si" + std::to_string(row) + ".jpg", Storage::Jpeg, 640, 360});
    for (int position = 1; position <= creativeThumbnails[row]; ++position) {
      files.push_back({"ss" + std::to_string(row + 1) + std::to_string(position) + ".jpg", Storage::Jpeg, 180, 320});
    }
  }
  // Classic list pictures, the sets of series 1 to 14 and the particle images of the row table.
  for (int row = 0; row < 14; ++row) files.push_back({"i" + std::to_string(row) + ".jpg", Storage::Jpeg, 640, 360});
  for (int series = 1; series <= 14; ++series) {
    for (int k = 1; k <= 7; ++k) {
      const std::string suffix = std::to_string(series) + std::to_string(k) + ".jpg";
      files.push_back({"t" + suffix, Storage::Jpeg, 180, 320});
      files.push_back({"b" + suffix, Storage::ScrambledJpeg, 640, 1136});
    }
  }
  for (const char* particle : {"96.png", "95.png", "14.png", "8.png", "4.png", "98.png", "97.png", "11.png", "7.png",
                               "13.png", "10.png", "1.png", "911.png"}) {
    files.push_back({particle, Storage::Png, 128, 128});
  }
  // The demo screen: the mock home screen's pages (320 x 459 and 320 x 370 points, one file each
  // at twice that) and dock, and the fireworks preview's skies.
  for (int page = 1; page <= 5; ++page) {
    files.push_back({"iphone5-" + std::to_string(page) + ".png", Storage::Png, 640, 918});
    files.push_back({"iphone4-" + std::to_string(page) + ".png", Storage::Png, 640, 740});
  }
  files.push_back({"ios_7_bottom_transparent.png", Storage::Png, 640, 196});
  files.push_back({"firework_cb_5_2.jpg", Storage::ScrambledJpeg, 640, 1136});
  files.push_back({"firework_cti_2_2.jpg", Storage::ScrambledJpeg, 640, 1136});
  return files;
}

}  // namespace

const std::vector<ExpectedFile>& expectedFiles() {
  static const std::vector<ExpectedFile> files = buildTable();
  return files;
}

std::string generatedPath(const std::string& name) { return std::string(TAPESTRA_GENERATED_RESOURCES) + "/" + name; }
std::string bundlePath(const std::string& name) { return std::string(TAPESTRA_APP_BUNDLE) + "/" + name; }

std::vector<unsigned char> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace assets_test
