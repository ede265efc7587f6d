#pragma once
// The check of a wallpaper package before it is installed. The catalogue gives, with the package's
// address, its seal: the wallpaper identifier it answers for, the SHA-256 of the package, the
// version of the bundle inside (its CFBundleVersion) and an Ed25519 signature, made with the
// catalogue's private key, over a message that binds the three (sealMessage). A package is
// installed only when the seal is for the wallpaper the application asked for, the signature
// verifies with the catalogue's public key (a setting of the application, "CataloguePublicKey",
// Base64), and the package's digest is the sealed one. A seal of another wallpaper, or an old
// answer replayed, thus installs nothing; the installer refuses a bundle older than the installed
// one besides (PluginFolder).
//
// The answer keeps, beside these, the field "signature" of earlier catalogues (the signature of the
// digest alone), which this check does not rely on.

#include <optional>
#include <string>
#include <string_view>

#include "app/DynamicWall/ListView/PackageFile.h"
#include "platform/foundation/Value.h"
#include "shared/packages/PackageSeal.h"

namespace PackageCheck {

// The catalogue's seal of one package, as its answer gives it.
struct Seal {
  std::string wallpaper;  // the wallpaper identifier: "wallpaper"
  std::string sha256;     // 64 hexadecimal digits: "sha256"
  std::string version;    // the bundle's CFBundleVersion: "version"
  std::string signature;  // Base64 of the 64-byte signature of sealMessage: "sealSignature"
};

// The catalogue's answer to the package request: the package's address and its seal.
struct PackageAnswer {
  std::string url;
  Seal seal;
};

// The package of the catalogue's answer: "Contents" with the texts "url", "wallpaper", "sha256",
// "version" and "sealSignature" (the answer's "State" reporting success), an address of at most
// 4096 bytes; nullopt for any other answer.
std::optional<PackageAnswer> readPackageAnswer(const platform::Value& answer);

// Whether the seal is the catalogue's, for the wallpaper asked for; when not, *why says what failed.
// Cheap: it reads no package.
bool checkSeal(const Seal& seal, std::string_view wallpaper, const std::string& publicKey, std::string* why);
// Whether the file at the host path has the sealed digest; read in chunks, so memory stays small
// whatever its size (call it off the main thread: a large package takes a while).
bool checkFile(const std::string& path, const Seal& seal, std::string* why);
// The same of a package opened already, which is then installed from that same open file:
// whether its digest matches, is another (the package is not the sealed one), or could not be
// compared (the file unreadable, the seal without a digest); *why says why when it does not match.
enum class DigestCheck { Matches, Mismatch, NotCompared };
DigestCheck checkDigest(const PackageFile& file, const Seal& seal, std::string* why);

// Both: whether the file at the host path is the sealed package of the wallpaper.
bool verify(const std::string& path, const Seal& seal, std::string_view wallpaper, const std::string& publicKey,
            std::string* why);
// The main bundle's "CataloguePublicKey".
std::string publicKey();

}  // namespace PackageCheck
