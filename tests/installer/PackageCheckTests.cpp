// The seal of a package: the catalogue service's package answers (address, SHA-256, version, the
// wallpaper answered for, and signatures with the signing key) and the application's check of a
// file against them with its public key.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>

#include "InstallerFixture.h"
#include "app/Common/CatalogueAnswer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "shared/tables/CreativeWallpapers.h"
#include "shared/tables/CreativeWallpapers.h"

namespace installer_tests {
namespace {

namespace crypto = platform::crypto;

// The public half of the build's signing key, read from the built application bundle; PackageCheck
// verifies with it.
std::string publicKey() { return platform::Bundle::bundleWithPath(TAPESTRA_APP_BUNDLE)->setting("CataloguePublicKey"); }

class PackageCheckTest : public InstallerTest {
 protected:
  // The catalogue's answer to a package request, parsed.
  platform::Value ask(const std::string& query) {
    // The test talks to the service directly over loopback on its port, without going through the
    // application.
    httplib::Client client("127.0.0.1", service_->port());
    const auto response = client.Get("/Kelto/package.php?" + query);
    EXPECT_TRUE(response);
    // A failed request records a failure and returns a null Value, so the field comparisons fail
    // instead of crashing.
    if (!response) return {};
    // The catalogue's JSON answers carry a text/html content type, and the test pins that.
    EXPECT_EQ(response->get_header_value("Content-Type"), "text/html");
    // A body that is not JSON also becomes an empty Value.
    return platform::fromJson(response->body).value_or(platform::Value());
  }
  // Initialized after InstallerTest's constructor has set folder_, so the path lies inside the
  // test's own folder.
  std::string file_ = folder_ + "/package.zip";
};

TEST_F(PackageCheckTest, TheCatalogueSealsEachBuiltPackageWithTheBuildKey) {
  // Points the catalogue at the build's packages folder instead of the test's copies, so every
  // built package is sealed; rows without a built package must answer code 1 with a "No package
  // named" message.
  auto options = defaultCatalogueOptions();
  options.packages = TAPESTRA_PACKAGES_DIR;
  startCatalogue(options);
  for (const auto& wallpaper : CreativeWallpapers::kRows) {
    const std::string name(wallpaper.bundleName);
    SCOPED_TRACE(name);
    // "mo=iPhone6%2C1" is the URL-encoded form of the model written to the device profile.
    const auto answer = ask("wallpaper=" + std::string(wallpaper.identifier) + "&ag=appstore&mo=iPhone6%2C1");
    if (!platform::fs::isRegularFile(builtPackage(name))) {
      EXPECT_EQ(answer["State"]["Code"], platform::Value(1));
      EXPECT_EQ(answer["errorMsg"], platform::Value("No package named " + name));
      continue;
    }
    EXPECT_EQ(answer["State"]["Code"], platform::Value(0));
    const auto& contents = answer["Contents"];
    EXPECT_EQ(contents["url"], platform::Value(service_->baseURL() + "/packages/" + name + ".zip"));
    EXPECT_EQ(contents["wallpaper"], platform::Value(std::string(wallpaper.identifier)));
    EXPECT_EQ(contents["version"], platform::Value(builtVersion(name)));
    const auto package = PackageCheck::readPackageAnswer(answer);
    ASSERT_TRUE(package);
    // Matching sealOf's digest shows the catalogue hashed the same bytes the test reads.
    EXPECT_EQ(package->seal.sha256, sealOf(builtPackage(name)).sha256);
    std::string why;
    EXPECT_TRUE(PackageCheck::verify(builtPackage(name), package->seal, wallpaper.identifier, publicKey(), &why))
        << why;
    // Sealed for this wallpaper only.
    EXPECT_FALSE(PackageCheck::verify(builtPackage(name), package->seal, "SomethingElse", publicKey(), &why));
    // The signature of the digest alone stays, for earlier applications.
    const auto signature = crypto::base64Decode(contents["signature"].stringOr());
    const auto key = crypto::base64Decode(publicKey());
    ASSERT_TRUE(signature && key);
    // The older signature is over the raw digest bytes, not the hex text, so the digest is
    // hex-decoded before verifying.
    EXPECT_TRUE(crypto::ed25519::verify(*key, *crypto::hexDecode(package->seal.sha256), *signature));
  }
}

TEST_F(PackageCheckTest, TheCatalogueReadsVersionsWithThePasswordOfTheDevicesApplication) {
  const std::string query = "wallpaper=" + std::string(CreativeWallpapers::kFireworksFirstTheme);
  auto options = defaultCatalogueOptions();
  // The version is read from inside the package, so with the wrong password the catalogue cannot
  // find one and answers code 1.
  options.packagePassword = "an0therPasswd";
  startCatalogue(options);
  auto answer = ask(query);
  EXPECT_EQ(answer["State"]["Code"], platform::Value(1));
  EXPECT_EQ(answer["errorMsg"], platform::Value("The package Halvenor gives no version"));

  // Without a password of its own: the application bundle's in the device root, as run-device has it.
  options.packagePassword.clear();
  // Cleared to empty, the password is looked for in the device root's application, which does not
  // exist yet, so the same error comes back.
  startCatalogue(options);
  EXPECT_EQ(ask(query)["errorMsg"], platform::Value("The package Halvenor gives no version"));
  // Once the root holds the application's Settings.plist with the right password, the restarted
  // catalogue reads the built version.
  ASSERT_TRUE(platform::fs::createDirectory(root_("/Applications/Tapestra.app")));
  ASSERT_TRUE(platform::Value(platform::Dictionary{{"PackagePassword", packagePassword()}})
                  .writeToFile(root_("/Applications/Tapestra.app/Settings.plist")));
  startCatalogue(options);
  answer = ask(query);
  EXPECT_EQ(answer["Contents"]["version"], platform::Value(builtVersion()));
}

TEST_F(PackageCheckTest, TheCatalogueOffersNoPackageForAnUnknownWallpaperOrWithoutAKey) {
  auto answer = ask("wallpaper=Halvenor");  // a bundle name is no wallpaper identifier
  EXPECT_EQ(answer["State"]["Code"], platform::Value(1));
  EXPECT_EQ(answer["errorMsg"], platform::Value("No wallpaper Halvenor"));
  // An empty query names no wallpaper, and the message reports it as "(invalid)".
  EXPECT_EQ(ask("")["errorMsg"], platform::Value("No wallpaper (invalid)"));

  auto options = defaultCatalogueOptions();
  // With no signing key configured, the service still starts but refuses every package answer.
  options.signingKey.clear();
  startCatalogue(options);
  answer = ask("wallpaper=" + std::string(CreativeWallpapers::kFireSign));
  EXPECT_EQ(answer["State"]["Code"], platform::Value(1));
  EXPECT_EQ(answer["errorMsg"], platform::Value("The catalogue has no signing key"));

  testing_support::writeFile(folder_ + "/bad.key", "not a key");
  options.signingKey = folder_ + "/bad.key";
  // A key file that is not a key is reported by the constructed service itself, without starting
  // it; the message gives the expected form as 64 hexadecimal digits.
  catalogue::CatalogueService refused(options);
  EXPECT_EQ(refused.signingKeyError(), folder_ + "/bad.key holds no signing key (64 hexadecimal digits)");
}

TEST_F(PackageCheckTest, APackageRateSpreadsTheDownload) {
  testing_support::writeFile(packages_ + "/small.zip", std::string(30000, 'x'));
  auto options = defaultCatalogueOptions();
  // At 100000 bytes a second, 30000 bytes take about 0.3 s; the test requires at least 0.25 s,
  // which leaves room for how the rate is applied.
  options.packageBytesPerSecond = 100000;
  startCatalogue(options);
  httplib::Client client("127.0.0.1", service_->port());
  const auto start = std::chrono::steady_clock::now();
  // Fetched under "/packages/", the same route that packageDownloads counts.
  const auto response = client.Get("/packages/small.zip");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, std::string(30000, 'x'));
  EXPECT_GE(seconds, 0.25);
}

TEST_F(PackageCheckTest, APackageMatchingItsSealPasses) {
  testing_support::writeFile(file_, "package bytes");
  const std::string halvenor(CreativeWallpapers::kFireworksFirstTheme);
  std::string why;
  // A seal made by sealOf for the file's own bytes must verify for Halvenor's identifier with the
  // build's public key.
  EXPECT_TRUE(PackageCheck::verify(file_, sealOf(file_), halvenor, publicKey(), &why)) << why;
  // Upper-case digits are the same digest.
  auto seal = sealOf(file_);
  // Only the digest's hex text changes case; the signature was made over the lower-case digest,
  // and the test still expects it to pass.
  for (char& c : seal.sha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(PackageCheck::verify(file_, seal, halvenor, publicKey(), &why)) << why;
}

TEST_F(PackageCheckTest, EveryMismatchFailsWithItsReason) {
  testing_support::writeFile(file_, "package bytes");
  const std::string halvenor(CreativeWallpapers::kFireworksFirstTheme);
  const auto good = sealOf(file_);
  testing_support::writeFile(folder_ + "/other.zip", "other bytes");
  const auto otherSeal = sealOf(folder_ + "/other.zip");
  // A random 32-byte seed gives a well-formed signature from a key the application does not know.
  const auto strangerSeal = sealOf(file_, crypto::randomBytes(32));
  // Signed correctly, but for another wallpaper; the expected reason quotes that wallpaper as
  // "SignFire".
  const auto fireSignSeal = sealFor(file_, CreativeWallpapers::kFireSign, good.version);
  // What earlier catalogues signed: the digest alone, which binds neither wallpaper nor version.
  const auto digest = crypto::hexDecode(good.sha256).value_or(crypto::Bytes());
  // Built the way earlier catalogues signed, over the digest bytes alone, to show that such a
  // signature is refused as a seal.
  const std::string digestOnly =
      crypto::base64Encode(crypto::ed25519::sign(buildSigningSeed(), digest).value_or(crypto::Bytes()));

  // reason is a substring that must appear in why; the rest of the message is free.
  const struct {
    const char* name;
    PackageCheck::Seal seal;
    std::string key;
    std::string path;
    const char* reason;
  } cases[] = {
      {"WrongDigest", otherSeal, publicKey(), file_, "the SHA-256 of "},
      {"DigestOfAnotherFileWithThisSignature",
       {halvenor, otherSeal.sha256, good.version, good.signature},
       publicKey(),
       file_,
       "does not verify"},
      {"SignatureOfAnotherKey", strangerSeal, publicKey(), file_, "does not verify"},
      {"SignatureOfAnotherDigest", {halvenor, good.sha256, good.version, otherSeal.signature}, publicKey(), file_,
       "does not verify"},
      {"SignatureOfTheDigestAlone", {halvenor, good.sha256, good.version, digestOnly}, publicKey(), file_,
       "does not verify"},
      {"SealOfAnotherWallpaper", fireSignSeal, publicKey(), file_, "answered for the wallpaper \"SignFire\""},
      {"WallpaperChangedUnderTheSignature", {halvenor, fireSignSeal.sha256, good.version, fireSignSeal.signature},
       publicKey(), file_, "does not verify"},
      {"VersionChangedUnderTheSignature", {halvenor, good.sha256, "9.9.9", good.signature}, publicKey(), file_,
       "does not verify"},
      {"NoVersion", {halvenor, good.sha256, "", good.signature}, publicKey(), file_, "gave no version"},
      {"VersionWithALineBreak", {halvenor, good.sha256, "1.1.0\nversion 9", good.signature}, publicKey(), file_,
       "gave no version"},
      {"NoDigest", {halvenor, "", good.version, good.signature}, publicKey(), file_, "gave no SHA-256"},
      {"DigestNotHex", {halvenor, std::string(64, 'z'), good.version, good.signature}, publicKey(), file_,
       "gave no SHA-256"},
      {"NoSignature", {halvenor, good.sha256, good.version, ""}, publicKey(), file_, "gave no signature"},
      {"SignatureNotBase64", {halvenor, good.sha256, good.version, "%%%"}, publicKey(), file_, "gave no signature"},
      {"NoPublicKey", good, "", file_, "public key setting"},
      {"MissingFile", good, publicKey(), folder_ + "/missing.zip", "cannot read"},
  };
  // Each case is verified against Halvenor's identifier. Every case must fail and give its reason,
  // so a check that fails for the wrong cause is caught.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(PackageCheck::verify(c.path, c.seal, halvenor, c.key, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(PackageAnswer, NeedsTheSealedFieldsAndKeepsTheEarlierOnes) {
  const auto answer = [](platform::Dictionary contents) {
    return platform::Value(platform::Dictionary{{"State", platform::Dictionary{{"Code", 0}}}, {"Contents", contents}});
  };
  // Both signature fields are present, and the seal takes sealSignature ("c2Vh"), not the older
  // signature.
  const platform::Dictionary full{{"url", "http://h/p.zip"}, {"sha256", "ab"},        {"signature", "c2ln"},
                                  {"wallpaper", "SignFire"},  {"version", "1.1.0"}, {"sealSignature", "c2Vh"}};
  const auto package = PackageCheck::readPackageAnswer(answer(full));
  ASSERT_TRUE(package);
  EXPECT_EQ(package->url, "http://h/p.zip");
  EXPECT_EQ(package->seal.wallpaper, "SignFire");
  EXPECT_EQ(package->seal.sha256, "ab");
  EXPECT_EQ(package->seal.version, "1.1.0");
  EXPECT_EQ(package->seal.signature, "c2Vh");
  // Dropping any one of these five fields makes the answer unreadable; the older signature is not
  // on the list, so it is not required.
  for (const char* missing : {"url", "sha256", "wallpaper", "version", "sealSignature"}) {
    platform::Dictionary contents;
    for (const auto& key : full.keys())
      if (key != missing) contents.set(key, *full.find(key));
    EXPECT_FALSE(PackageCheck::readPackageAnswer(answer(contents))) << missing;
  }
  platform::Dictionary longAddress = full;
  // A 5000-character address is refused even though every field is present.
  longAddress.set("url", "http://h/" + std::string(5000, 'p') + ".zip");
  EXPECT_FALSE(PackageCheck::readPackageAnswer(answer(longAddress)));
}

TEST(CatalogueAnswerText, ALongFieldIsCutInTheConsole) {
  testing_support::ConsoleCapture console;
  // 300 KB of error text, with a two-byte character across the cut.
  const std::string message = std::string(CatalogueAnswer::kDescribedLength - 1, 'e') + "\u00e9" + std::string(300000, 'e');
  // The message puts the two-byte é at byte kDescribedLength - 1, so a cut at exactly
  // kDescribedLength bytes would split it.
  const auto answer = platform::fromJson(R"({"State":{"Code":7},"errorMsg":")" + message + R"("})");
  ASSERT_TRUE(answer);
  // A nonzero State Code gives no contents and prints exactly one error line.
  EXPECT_EQ(CatalogueAnswer::successfulContents(*answer), nullptr);
  const auto lines = console.lines();
  ASSERT_EQ(lines.size(), 1u);
  // The line stops before the é and gives the field's full size: (kDescribedLength - 1) + 2 +
  // 300000, which is 301001 when kDescribedLength is 1000.
  EXPECT_EQ(lines[0], "Error: " + std::string(CatalogueAnswer::kDescribedLength - 1, 'e') + "... (301001 bytes)");
  EXPECT_EQ(CatalogueAnswer::describe(platform::Value("short")), "short");
  // The description stays within kDescribedLength plus 32 bytes for the ellipsis and the byte
  // count.
  EXPECT_LE(CatalogueAnswer::describe(*answer).size(), CatalogueAnswer::kDescribedLength + 32);
}

}  // namespace
}  // namespace installer_tests
