// The catalogue's answer to the installer's package request, as the installer takes it: the body
// through the HTTP client's JSON response reader, the package's address and seal read from it, and
// the package check of a cached package against that seal (the wallpaper asked for, the catalogue's
// Ed25519 signature of the seal with the public key of the harnesses' settings, the SHA-256). The
// seeds seal kSealedPackage for the first fireworks wallpaper with the build's signing key, so that
// mutated seals reach the signature check. The answer's console form stays short and UTF-8.

#include "FuzzSupport.h"
#include "app/Common/CatalogueAnswer.h"
#include "app/DynamicWall/ListView/PackageCheck.h"
#include "shared/tables/CreativeWallpapers.h"

namespace {
std::string packagePath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  fuzz::setting("CataloguePublicKey");  // which the package check reads
  packagePath = fuzz::scratchFolder() + "/package.zip";
  fuzz::writeFile(packagePath, {reinterpret_cast<const std::uint8_t*>(fuzz::kSealedPackage.data()),
                                fuzz::kSealedPackage.size()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto answer = fuzz::catalogueAnswer({data, size});
  if (!answer) return 0;
  const std::string described = CatalogueAnswer::describe(*answer);
  if (described.size() > CatalogueAnswer::kDescribedLength + 32) fuzz::fail("a described answer is not cut");
  if (!fuzz::isValidUTF8(described)) fuzz::fail("a described answer is no UTF-8");
  const auto package = PackageCheck::readPackageAnswer(*answer);
  if (!package) return 0;
  std::string why;
  if (!PackageCheck::verify(packagePath, package->seal, CreativeWallpapers::kFireworksFirstTheme,
                            PackageCheck::publicKey(), &why) &&
      why.empty())
    fuzz::fail("a refused package gives no reason");
  return 0;
}
