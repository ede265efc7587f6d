// scramble-asset <settings.plist> <in> <out>
//
// Writes the scrambled form of a PNG or JPEG file: its first 8 bytes enciphered with the asset key
// ("AssetKey" of the given Settings.plist), the rest unchanged. The build scrambles the bundles'
// ".data" assets with it.

#include <cstdio>
#include <string>

#include "engine/Engine/ScrambledAsset.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "scramble-asset: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: scramble-asset <settings.plist> <in> <out>");
  const std::string settingsPath = argv[1], inPath = argv[2], outPath = argv[3];

  const auto settings = platform::Value::fromPlistFile(settingsPath);
  if (!settings) return fail("cannot read " + settingsPath);
  const std::string* key = (*settings)["AssetKey"].string();
  if (!key) return fail(settingsPath + " holds no AssetKey");
  if (key->size() < 8) return fail("the AssetKey of " + settingsPath + " is shorter than 8 bytes");

  auto plain = platform::fs::readFile(inPath);
  if (!plain) return fail("cannot read " + inPath);
  if (plain->size() < 8) return fail(inPath + " is shorter than 8 bytes");

  const auto scrambled = ScrambledAsset::scramble(*plain, *key);
  if (scrambled == *plain) return fail("cannot scramble " + inPath);
  const std::string folder = platform::fs::deletingLastPathComponent(outPath);
  if (!folder.empty() && !platform::fs::isDirectory(folder)) platform::fs::createDirectory(folder);
  if (!platform::fs::writeFile(outPath, scrambled)) return fail("cannot write " + outPath);
  return 0;
}
