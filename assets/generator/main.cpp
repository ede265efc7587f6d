// asset-generator --output <root> --settings <Settings.plist> [--catalogue <folder>] [--only <text>] [--list]
//
// Draws every picture of the system's bundles into <root>/<folder>/ ("app" for Tapestra.app) and
// synthesises their sounds (the chime, into <root>/sounds/), but those that show the catalogue's
// pictures. --catalogue draws only those (the guide's), from the catalogue's pictures in <folder>
// (Tapestra.app's "si<row>.jpg" and "ss<row + 1><n>.jpg", drawn from the built plug-ins). --only
// makes just the pictures and sounds whose name contains the text; --list prints the files instead.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assets/generator/Families.h"
#include "assets/generator/PictureWriter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/GuiApplication.h"

namespace {

int usage() {
  std::fprintf(
      stderr,
      "usage: asset-generator --output <root> --settings <Settings.plist> [--catalogue <folder>] [--only <text>] "
      "[--list]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, settingsPath, only, catalogueFolder;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--output") == 0 && hasValue) {
      root = argv[++i];
    } else if (std::strcmp(argv[i], "--settings") == 0 && hasValue) {
      settingsPath = argv[++i];
    } else if (std::strcmp(argv[i], "--catalogue") == 0 && hasValue) {
      catalogueFolder = argv[++i];
    } else if (std::strcmp(argv[i], "--only") == 0 && hasValue) {
      only = argv[++i];
    } else if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else {
      return usage();
    }
  }
  if (!list && (root.empty() || settingsPath.empty())) return usage();

  assets::Registry registry;
  assets::CataloguePictures catalogue(catalogueFolder);
  if (catalogueFolder.empty()) {
    for (const assets::Family family : assets::kFamilies) family(registry);
  } else {
    for (const assets::CatalogueFamily family : assets::kCatalogueFamilies) family(registry, catalogue);
  }

  std::set<std::string> seen;
  for (const auto& picture : registry.pictures()) {
    for (const auto& file : picture.files) {
      const std::string path = picture.folder + "/" + file.fileName;
      if (!seen.insert(path).second) {
        std::fprintf(stderr, "asset-generator: %s is drawn twice\n", path.c_str());
        return 1;
      }
      if (list) std::printf("%s\n", path.c_str());
    }
  }
  for (const auto& sound : registry.sounds()) {
    const std::string path = sound.folder + "/" + sound.fileName;
    if (!seen.insert(path).second) {
      std::fprintf(stderr, "asset-generator: %s is made twice\n", path.c_str());
      return 1;
    }
    if (list) std::printf("%s\n", path.c_str());
  }
  if (list) return 0;

  std::string assetKey;
  if (const auto settings = platform::Value::fromPlistFile(settingsPath)) {
    if (const std::string* key = (*settings)["AssetKey"].string()) assetKey = *key;
  }
  if (assetKey.size() < 8) {
    std::fprintf(stderr, "asset-generator: %s holds no AssetKey of 8 characters\n", settingsPath.c_str());
    return 1;
  }

  platform::gui::ensureApplication();  // fonts need the window system's application object
  std::string error;
  if (!catalogueFolder.empty() && !catalogue.read(error)) {
    std::fprintf(stderr, "asset-generator: %s\n", error.c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  assets::PictureWriter writer(root, assetKey);
  std::vector<const assets::Picture*> selected;
  for (const auto& picture : registry.pictures()) {
    if (only.empty() || picture.name.find(only) != std::string::npos) selected.push_back(&picture);
  }
  std::vector<const assets::Sound*> sounds;
  for (const auto& sound : registry.sounds()) {
    if (only.empty() || sound.fileName.find(only) != std::string::npos) sounds.push_back(&sound);
  }
  // The files are independent: make them on a few threads (drawing keeps its caches per thread).
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const std::size_t total = selected.size() + sounds.size();
  auto work = [&] {
    for (std::size_t i = next++; i < total && !failed; i = next++) {
      const bool ok = i < sounds.size() ? writer.write(*sounds[i]) : writer.write(*selected[i - sounds.size()]);
      if (!ok) failed = true;
    }
  };
  const unsigned threadCount = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < threadCount; ++i) threads.emplace_back(work);
  work();
  for (auto& thread : threads) thread.join();
  if (failed) return 1;
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("asset-generator: %d files written, %d unchanged, %.2f s\n", writer.written(), writer.unchanged(), elapsed);
  return 0;
}
