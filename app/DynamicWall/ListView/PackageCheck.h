#pragma once
// The check of a wallpaper package before it is installed: the catalogue gives, with the package's
// address, the SHA-256 of the package and its Ed25519 signature over those 32 bytes, made with the
// catalogue's private key. A package is installed only when its digest is the one given and the
// signature verifies with the catalogue's public key, a setting of the application
// ("CataloguePublicKey", Base64).

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace PackageCheck {

// The catalogue's seal of one package, as its answer gives it.
struct Seal {
  std::string sha256;     // 64 hexadecimal digits
  std::string signature;  // Base64 of the 64-byte signature
};

// The catalogue's answer to the package request: the package's address and its seal.
struct PackageAnswer {
  std::string url;
  Seal seal;
};

// The package of the catalogue's answer: "Contents" with the texts "url", "sha256" and
// "signature" (the answer's "State" reporting success); nullopt for any other answer.
std::optional<PackageAnswer> readPackageAnswer(const platform::Value& answer);

// Whether the file at the host path is the sealed package; when not, *why says what failed.
bool verify(const std::string& path, const Seal& seal, const std::string& publicKey, std::string* why);

// The same with the main bundle's "CataloguePublicKey".
bool verify(const std::string& path, const Seal& seal, std::string* why);

}  // namespace PackageCheck
