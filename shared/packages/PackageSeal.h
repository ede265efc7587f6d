#pragma once
// The message that the catalogue signs for a package (PackageCheck): it binds the package's digest
// to the wallpaper it answers for and to the version of the bundle inside, so that a package signed
// for one wallpaper never installs as another and an old answer replayed says its old version. Its
// lines "Tapestra package", "wallpaper <identifier>", "sha256 <digest in lower-case hexadecimal>"
// and "version <version>", each ended by a line feed. Header only: the catalogue service signs
// with the same function.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace PackageCheck {

inline std::string sealMessage(std::string_view wallpaper, std::string_view sha256Hex, std::string_view version) {
  std::string digest(sha256Hex);
  std::transform(digest.begin(), digest.end(), digest.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "Tapestra package\nwallpaper " + std::string(wallpaper) + "\nsha256 " + digest + "\nversion " +
         std::string(version) + "\n";
}

}  // namespace PackageCheck
