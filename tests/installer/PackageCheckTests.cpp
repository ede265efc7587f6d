// The seal of a package: the catalogue service's package answers (address, SHA-256, signature with
// the signing key) and the application's check of a file against them with its public key.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>

#include "InstallerFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "shared/tables/CreativeWallpapers.h"

namespace installer_tests {
namespace {

namespace crypto = platform::crypto;

std::string publicKey() { return platform::Bundle::bundleWithPath(TAPESTRA_APP_BUNDLE)->setting("CataloguePublicKey"); }

class PackageCheckTest : public InstallerTest {
 protected:
  // The catalogue's answer to a package request, parsed.
  platform::Value ask(const std::string& query) {
    httplib::Client client("127.0.0.1", service_->port());
    const auto response = client.Get("/Kelto/package.php?" + query);
    EXPECT_TRUE(response);
    if (!response) return {};
    EXPECT_EQ(response->get_header_value("Content-Type"), "text/html");
    return platform::fromJson(response->body).value_or(platform::Value());
  }
  std::string file_ = folder_ + "/package.zip";
};

TEST_F(PackageCheckTest, TheCatalogueSealsEachBuiltPackageWithTheBuildKey) {
  auto options = defaultCatalogueOptions();
  options.packages = TAPESTRA_PACKAGES_DIR;
  startCatalogue(options);
  for (const auto& wallpaper : CreativeWallpapers::kRows) {
    const std::string name(wallpaper.bundleName);
    SCOPED_TRACE(name);
    const auto answer = ask("wallpaper=" + std::string(wallpaper.identifier) + "&ag=appstore&mo=iPhone6%2C1");
    if (!platform::fs::isRegularFile(builtPackage(name))) {
      EXPECT_EQ(answer["State"]["Code"], platform::Value(1));
      EXPECT_EQ(answer["errorMsg"], platform::Value("No package named " + name));
      continue;
    }
    EXPECT_EQ(answer["State"]["Code"], platform::Value(0));
    const auto& contents = answer["Contents"];
    EXPECT_EQ(contents["url"], platform::Value(service_->baseURL() + "/packages/" + name + ".zip"));
    const PackageCheck::Seal seal{contents["sha256"].stringOr(), contents["signature"].stringOr()};
    EXPECT_EQ(seal.sha256, sealOf(builtPackage(name)).sha256);
    std::string why;
    EXPECT_TRUE(PackageCheck::verify(builtPackage(name), seal, publicKey(), &why)) << why;
  }
}

TEST_F(PackageCheckTest, TheCatalogueOffersNoPackageForAnUnknownWallpaperOrWithoutAKey) {
  auto answer = ask("wallpaper=Halvenor");  // a bundle name is no wallpaper identifier
  EXPECT_EQ(answer["State"]["Code"], platform::Value(1));
  EXPECT_EQ(answer["errorMsg"], platform::Value("No wallpaper Halvenor"));
  EXPECT_EQ(ask("")["errorMsg"], platform::Value("No wallpaper (invalid)"));

  auto options = defaultCatalogueOptions();
  options.signingKey.clear();
  startCatalogue(options);
  answer = ask("wallpaper=" + std::string(CreativeWallpapers::kFireSign));
  EXPECT_EQ(answer["State"]["Code"], platform::Value(1));
  EXPECT_EQ(answer["errorMsg"], platform::Value("The catalogue has no signing key"));

  testing_support::writeFile(folder_ + "/bad.key", "not a key");
  options.signingKey = folder_ + "/bad.key";
  catalogue::CatalogueService refused(options);
  EXPECT_EQ(refused.signingKeyError(), folder_ + "/bad.key holds no signing key (64 hexadecimal digits)");
}

TEST_F(PackageCheckTest, APackageRateSpreadsTheDownload) {
  testing_support::writeFile(packages_ + "/small.zip", std::string(30000, 'x'));
  auto options = defaultCatalogueOptions();
  options.packageBytesPerSecond = 100000;
  startCatalogue(options);
  httplib::Client client("127.0.0.1", service_->port());
  const auto start = std::chrono::steady_clock::now();
  const auto response = client.Get("/packages/small.zip");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, std::string(30000, 'x'));
  EXPECT_GE(seconds, 0.25);
}

TEST_F(PackageCheckTest, APackageMatchingItsSealPasses) {
  testing_support::writeFile(file_, "package bytes");
  std::string why;
  EXPECT_TRUE(PackageCheck::verify(file_, sealOf(file_), publicKey(), &why)) << why;
  // Upper-case digits are the same digest.
  auto seal = sealOf(file_);
  for (char& c : seal.sha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(PackageCheck::verify(file_, seal, publicKey(), &why)) << why;
}

TEST_F(PackageCheckTest, EveryMismatchFailsWithItsReason) {
  testing_support::writeFile(file_, "package bytes");
  const auto good = sealOf(file_);
  testing_support::writeFile(folder_ + "/other.zip", "other bytes");
  const auto otherSeal = sealOf(folder_ + "/other.zip");
  const auto strangerSeal = sealOf(file_, crypto::randomBytes(32));

  const struct {
    const char* name;
    PackageCheck::Seal seal;
    std::string key;
    std::string path;
    const char* reason;
  } cases[] = {
      {"WrongDigest", otherSeal, publicKey(), file_, "the SHA-256 of "},
      {"DigestOfAnotherFileWithThisSignature",
       {otherSeal.sha256, good.signature},
       publicKey(),
       file_,
       "the SHA-256 of "},
      {"SignatureOfAnotherKey", strangerSeal, publicKey(), file_, "does not verify"},
      {"SignatureOfAnotherDigest", {good.sha256, otherSeal.signature}, publicKey(), file_, "does not verify"},
      {"NoDigest", {"", good.signature}, publicKey(), file_, "gave no SHA-256"},
      {"DigestNotHex", {std::string(64, 'z'), good.signature}, publicKey(), file_, "gave no SHA-256"},
      {"NoSignature", {good.sha256, ""}, publicKey(), file_, "gave no signature"},
      {"SignatureNotBase64", {good.sha256, "%%%"}, publicKey(), file_, "gave no signature"},
      {"NoPublicKey", good, "", file_, "public key setting"},
      {"MissingFile", good, publicKey(), folder_ + "/missing.zip", "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(PackageCheck::verify(c.path, c.seal, c.key, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace installer_tests
