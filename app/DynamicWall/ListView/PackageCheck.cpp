/*
 * Checks a wallpaper package against the catalogue's answer in two stages. checkSeal validates the
 * seal itself (key, wallpaper, digest and version shape, Ed25519 signature) without reading the
 * package. checkDigest then hashes an open PackageFile and compares the result with the sealed
 * SHA-256. readPackageAnswer only pulls the five texts out of a successful answer and leaves their
 * shapes to checkSeal. Each failure writes its reason through why when a pointer is given.
 */
#include "app/DynamicWall/ListView/PackageCheck.h"

#include <algorithm>

#include "app/Common/CatalogueAnswer.h"
#include "platform/crypto/Crypto.h"
#include "platform/foundation/Bundle.h"

namespace PackageCheck {

namespace {

namespace crypto = platform::crypto;

// This also limits the identifiers shown verbatim in messages, since shown reuses isVersionText.
constexpr std::size_t kMaximumVersionLength = 64;
// An address longer than this is no package's (and would fill the console lines that name it).
constexpr std::size_t kMaximumURLLength = 4096;

// Always returns false, so callers can return it directly; why may be null.
bool failed(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

// A version as a bundle writes it: printable ASCII without blanks, not too long.
bool isVersionText(std::string_view version) {
  // Only bytes 0x21 to 0x7e are allowed. "1.2.3" passes, "1.2 beta" fails on its blank, and a
  // 65-character version fails on length.
  return !version.empty() && version.size() <= kMaximumVersionLength &&
         std::all_of(version.begin(), version.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// The identifier shown in a console line: as it is when short and printable, else a mark.
std::string shown(std::string_view text) {
  if (isVersionText(text)) return "\"" + std::string(text) + "\"";
  // For example, a 100-byte identifier appears as "(an identifier of 100 bytes)".
  return "(an identifier of " + std::to_string(text.size()) + " bytes)";
}

}  // namespace

std::optional<PackageAnswer> readPackageAnswer(const platform::Value& answer) {
  const platform::Value* contents = CatalogueAnswer::successfulContents(answer);
  if (contents == nullptr || !contents->isDictionary()) return std::nullopt;
  const std::string* url = (*contents)["url"].string();
  const std::string* wallpaper = (*contents)["wallpaper"].string();
  const std::string* sha256 = (*contents)["sha256"].string();
  const std::string* version = (*contents)["version"].string();
  const std::string* signature = (*contents)["sealSignature"].string();
  // A missing or non-text field, or an empty or overlong address, rejects the whole answer.
  if (url == nullptr || wallpaper == nullptr || sha256 == nullptr || version == nullptr || signature == nullptr ||
      url->empty() || url->size() > kMaximumURLLength)
    return std::nullopt;
  return PackageAnswer{*url, {*wallpaper, *sha256, *version, *signature}};
}

bool checkSeal(const Seal& seal, std::string_view wallpaper, const std::string& publicKey, std::string* why) {
  const auto key = crypto::base64Decode(publicKey);
  // The key is checked first, so a bad setting fails every seal, whatever the answer holds.
  if (!key || key->size() != crypto::ed25519::kKeySize)
    return failed(why, "the catalogue's public key setting is no Ed25519 key");
  if (seal.wallpaper != wallpaper)
    return failed(why, "the catalogue answered for the wallpaper " + shown(seal.wallpaper) + ", not " +
                           shown(wallpaper));
  const auto digest = crypto::hexDecode(seal.sha256);
  // Any text that does not decode to exactly 32 bytes is refused before signature work.
  if (!digest || digest->size() != 32) return failed(why, "the catalogue gave no SHA-256");
  if (!isVersionText(seal.version)) return failed(why, "the catalogue gave no version");
  const auto signature = crypto::base64Decode(seal.signature);
  if (!signature || signature->size() != crypto::ed25519::kSignatureSize)
    return failed(why, "the catalogue gave no signature");
  // The signed message is rebuilt from the seal's own texts; its wallpaper already equals the one
  // asked for.
  if (!crypto::ed25519::verify(*key, crypto::bytesOf(sealMessage(seal.wallpaper, seal.sha256, seal.version)),
                               *signature))
    return failed(why, "the catalogue's signature of the package of " + shown(seal.wallpaper) + " does not verify");
  return true;
}

bool checkFile(const std::string& path, const Seal& seal, std::string* why) {
  // The file is opened for this call only and closed on return. Mismatch and NotCompared both give
  // false.
  return checkDigest(PackageFile(path), seal, why) == DigestCheck::Matches;
}

DigestCheck checkDigest(const PackageFile& file, const Seal& seal, std::string* why) {
  const std::string& path = file.path();
  const auto expected = crypto::hexDecode(seal.sha256);
  if (!expected || expected->size() != 32) {
    failed(why, "the catalogue gave no SHA-256 for " + path);
    return DigestCheck::NotCompared;
  }
  // An unopened file is not hashed. Its own error, which already names the path, becomes the
  // reason.
  const auto digest = file.valid() ? crypto::sha256OfDescriptor(file.descriptor()) : std::nullopt;
  if (!digest) {
    failed(why, file.valid() ? "cannot read " + path : file.error());
    return DigestCheck::NotCompared;
  }
  if (!std::equal(digest->begin(), digest->end(), expected->begin(), expected->end())) {
    failed(why, "the SHA-256 of " + path + " is " + crypto::hexEncode(*digest) + ", not " + seal.sha256);
    return DigestCheck::Mismatch;
  }
  return DigestCheck::Matches;
}

bool verify(const std::string& path, const Seal& seal, std::string_view wallpaper, const std::string& publicKey,
            std::string* why) {
  // This short-circuits, so a bad seal returns before the package is opened.
  return checkSeal(seal, wallpaper, publicKey, why) && checkFile(path, seal, why);
}

std::string publicKey() { return platform::Bundle::mainBundle()->setting("CataloguePublicKey"); }

}  // namespace PackageCheck
