#include "app/DynamicWall/ListView/PackageCheck.h"

#include <algorithm>

#include "app/Common/CatalogueAnswer.h"
#include "platform/crypto/Crypto.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

namespace PackageCheck {

namespace {

bool failed(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

}  // namespace

std::optional<PackageAnswer> readPackageAnswer(const platform::Value& answer) {
  const platform::Value* contents = CatalogueAnswer::successfulContents(answer);
  if (contents == nullptr || !contents->isDictionary()) return std::nullopt;
  const std::string* url = (*contents)["url"].string();
  const std::string* sha256 = (*contents)["sha256"].string();
  const std::string* signature = (*contents)["signature"].string();
  if (url == nullptr || sha256 == nullptr || signature == nullptr || url->empty()) return std::nullopt;
  return PackageAnswer{*url, {*sha256, *signature}};
}

bool verify(const std::string& path, const Seal& seal, const std::string& publicKey, std::string* why) {
  namespace crypto = platform::crypto;
  const auto key = crypto::base64Decode(publicKey);
  if (!key || key->size() != crypto::ed25519::kKeySize)
    return failed(why, "the catalogue's public key setting is no Ed25519 key");
  const auto expected = crypto::hexDecode(seal.sha256);
  if (!expected || expected->size() != 32) return failed(why, "the catalogue gave no SHA-256 for " + path);
  const auto signature = crypto::base64Decode(seal.signature);
  if (!signature || signature->size() != crypto::ed25519::kSignatureSize)
    return failed(why, "the catalogue gave no signature for " + path);

  const auto bytes = platform::fs::readFile(path);
  if (!bytes) return failed(why, "cannot read " + path);
  const auto digest = crypto::sha256(*bytes);
  if (!std::equal(digest.begin(), digest.end(), expected->begin(), expected->end()))
    return failed(why, "the SHA-256 of " + path + " is " + crypto::hexEncode(digest) + ", not " + seal.sha256);
  if (!crypto::ed25519::verify(*key, digest, *signature))
    return failed(why, "the catalogue's signature of " + path + " does not verify");
  return true;
}

bool verify(const std::string& path, const Seal& seal, std::string* why) {
  return verify(path, seal, platform::Bundle::mainBundle()->setting("CataloguePublicKey"), why);
}

}  // namespace PackageCheck
