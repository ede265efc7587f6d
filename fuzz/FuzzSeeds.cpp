// fuzz-seeds <settings.plist> <signing key file> <folder>: writes the harnesses' seeds, small valid
// inputs of each parser (and a few that the system must refuse), into <folder>/<harness>/. The
// build runs it, so no binary input is kept in the repository. The settings give the package
// password and the asset key, as the system's own packages and assets are made with them; the
// catalogue's signing key (the build's own, when it has one) seals the package answers' package.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "assets/generator/GifEncoder.h"
#include "assets/generator/SoundEncoder.h"
#include "engine/Engine/ScrambledAsset.h"
#include "engine/ZipTools/EZZipTools.h"
#include "platform/capture/CaptureMetadataOutput.h"
#include "platform/crypto/Crypto.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "shared/packages/PackageSeal.h"
#include "shared/tables/CreativeWallpapers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// The folder all seeds go under; main sets it from its third argument before any seed function
// runs, and write() builds every path from it.
fs::path output;
// Each failed seed adds one; main returns 1 when any failed, while the remaining seeds are still
// written.
int failures = 0;

void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz-seeds: %s\n", what.c_str());
  ++failures;
}

// Creates <output>/<harness>/ when missing and replaces an earlier file of that name; only a
// failed flush counts as a failure, so an empty byte vector gives an empty seed file.
void write(const std::string& harness, const std::string& name, const Bytes& bytes) {
  const fs::path folder = output / harness;
  fs::create_directories(folder);
  std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file.flush()) fail("cannot write " + (folder / name).string());
}

// The text's bytes as they are (UTF-8 for the literals here), with no terminating zero.
void write(const std::string& harness, const std::string& name, std::string_view text) {
  write(harness, name, Bytes(text.begin(), text.end()));
}

std::shared_ptr<platform::Image> picture(int width, int height, std::uint32_t seed) {
  std::vector<std::uint32_t> argb;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      argb.push_back(0xFF000000u | ((seed * 40503u + static_cast<std::uint32_t>(x * 37 + y * 91)) * 2654435761u >> 8));
  return platform::Image::fromArgb(width, height, argb);
}

// An empty vector when the encoder gives no data; png uses seed 1 unless told otherwise, jpeg
// always seed 2 at quality 0.5.
Bytes png(int width, int height, std::uint32_t seed = 1) { return picture(width, height, seed)->pngData().value_or(Bytes()); }
Bytes jpeg(int width, int height) { return picture(width, height, 2)->jpegData(0.5).value_or(Bytes()); }

// One value of each property-list kind: strings, an array of an integer, a real, a boolean and
// non-ASCII text, data and a date; it serves as the package's Info.plist and as the property-list
// seeds.
platform::Value infoPlist() {
  return platform::Dictionary{
      {"CFBundleExecutable", "Halvenor"},
      {"CFBundleIdentifier", "com.qlx.wallpaper.Halvenor"},
      {"NSPrincipalClass", "Halvenor"},
      {"Presets", platform::Array{1, 2.5, true, "été 雪"}},
      {"Thumbnail", platform::Data{0x89, 'P', 'N', 'G'}},
      {"Installed", platform::Date{1.4e9}},
  };
}

// Six archive seeds: package, traversal and absolute, each once encrypted with the package
// password and once without. The traversal and absolute archives hold names that extraction
// refuses.
void zipSeeds(const std::string& password) {
  const fs::path scratch = output / ".zip-scratch";
  fs::create_directories(scratch);
  const fs::path info = scratch / "Info.plist";
  const fs::path library = scratch / "Halvenor";
  {
    // The streams are temporaries closed at the end of their statements, so both files are
    // complete before they are packed.
    const auto bytes = infoPlist().toXmlPlist();
    std::ofstream(info, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Bytes with the ELF magic at the front; nothing loads them.
    std::ofstream(library, std::ios::binary) << "\x7f" "ELF not really a library";
  }
  // Each entry pairs a file on disk with its name inside the archive.
  const std::vector<EZZipTools::ZipEntry> package = {{info.string(), "Halvenor.bundle/Info.plist"},
                                                     {library.string(), "Halvenor.bundle/Halvenor"}};
  const std::vector<std::pair<std::string, std::vector<EZZipTools::ZipEntry>>> archives = {
      {"package", package},
      {"traversal", {{info.string(), "../escape.plist"}}},
      {"absolute", {{info.string(), "/tmp/absolute.plist"}}},
  };
  for (const auto& [name, entries] : archives) {
    for (const bool encrypted : {true, false}) {
      const fs::path zip = scratch / "out.zip";
      // The previous archive is removed so each seed holds only its own entries.
      fs::remove(zip);
      if (!EZZipTools::createZipFilePasswordToZipEntries(zip.string(), encrypted ? std::optional(password) : std::nullopt,
                                                         entries)) {
        fail("cannot pack the seed " + name);
        // A failed archive is counted and skipped; the other variants are still tried.
        continue;
      }
      std::ifstream in(zip, std::ios::binary);
      write("zip_extraction", name + (encrypted ? "-password.zip" : ".zip"),
            Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
  }
  // The scratch folder lies below the output folder, so it is removed to keep it out of the seeds.
  fs::remove_all(scratch);
}

void propertyListSeeds() {
  const platform::Value defaults = platform::Dictionary{{"customID", "7001"}, {"versionID", "1.1.0"}, {"lastupdate", 1.7e9}};
  write("property_list", "info.xml", infoPlist().toXmlPlist());
  write("property_list", "info.bplist", infoPlist().toBinaryPlist());
  write("property_list", "defaults.bplist", defaults.toBinaryPlist());
  // Arrays nested three deep, ending in a dictionary that holds an empty array.
  write("property_list", "nested.xml", platform::Value(platform::Array{platform::Array{platform::Dictionary{{"a", platform::Array{}}}}}).toXmlPlist());
}

// Update answers: two notice kinds with percent-encoded text, a server error, and JSON values at
// the edges (an exponent near the double's limit, the largest 64-bit integer, a surrogate pair).
void updateAnswerSeeds() {
  write("update_answer", "notice-kind1.json",
        R"({"State":{"Code":0},"Contents":{"Update":1,"period":7,"url":"http://example.com/tapestra",)"
        R"("title":"New%20version","Description":"%E6%96%B0%E7%89%88%E6%9C%AC","Cancel":"Later","Done":"Update"}})");
  write("update_answer", "notice-kind2.json", R"({"Contents":{"Update":2,"title":"T","Done":"OK"}})");
  write("update_answer", "server-error.json", R"({"State":{"Code":3},"errorMsg":"busy"})");
  write("update_answer", "numbers.json", R"([1, -2.5e300, 9223372036854775807, true, null, "\u00e9\ud83d\ude00"])");
}

// Answers to the package request: the package of kSealedPackage sealed for the first fireworks
// wallpaper with the signing key (when the build has its key file; otherwise with signatures that
// fail), and answers to refuse.
void packageAnswerSeeds(const std::string& signingKeyFile) {
  namespace crypto = platform::crypto;
  // Both signatures cover this digest: one signs it directly, the other inside the seal message
  // with the wallpaper and version.
  const auto digest = crypto::sha256(crypto::bytesOf(fuzz::kSealedPackage));
  std::string seedText;
  // The key file's first whitespace-separated word, read as hex; when the file is missing or the
  // word is not hex, seed is nullopt and neither signature is made.
  std::ifstream(signingKeyFile) >> seedText;
  const auto seed = crypto::hexDecode(seedText);
  const std::string wallpaper(CreativeWallpapers::kFireworksFirstTheme);
  const std::string version = "1.1.0";
  const auto signature = seed ? crypto::ed25519::sign(*seed, digest) : std::nullopt;
  const auto sealSignature =
      seed ? crypto::ed25519::sign(*seed, crypto::bytesOf(PackageCheck::sealMessage(
                                              wallpaper, crypto::hexEncode(digest), version)))
           : std::nullopt;
  const platform::Value answer = platform::Dictionary{
      {"State", platform::Dictionary{{"Code", 0}}},
      {"Contents", platform::Dictionary{{"url", "http://127.0.0.1:8765/packages/Halvenor.zip"},
                                        {"sha256", crypto::hexEncode(digest)},
                                        {"signature", crypto::base64Encode(signature.value_or(crypto::Bytes(64, 0)))},
                                        {"wallpaper", wallpaper},
                                        {"version", version},
                                        {"sealSignature",
                                         crypto::base64Encode(sealSignature.value_or(crypto::Bytes(64, 0)))}}}};
  // If the value cannot be turned into JSON, the seed is written empty.
  write("package_answer", "sealed.json", platform::toJson(answer).value_or(""));
  write("package_answer", "unknown.json", R"({"State":{"Code":1},"errorMsg":"unknown wallpaper"})");
  // An answer without State, wallpaper, version or seal signature, with a digest too short for
  // SHA-256.
  write("package_answer", "unsealed.json", R"({"Contents":{"url":"http://x/p.zip","sha256":"00","signature":"=="}})");
  write("package_answer", "long-error.json",
        R"({"State":{"Code":2},"errorMsg":")" + std::string(3000, 'e') + R"(é"})");
}

void imageSeeds(const std::string& assetKey) {
  write("image", "picture.png", png(4, 3));
  write("image", "picture.jpg", jpeg(8, 8));
  std::vector<std::shared_ptr<platform::Image>> frames = {picture(6, 6, 3), picture(6, 6, 4), picture(6, 6, 5)};
  if (const auto gif = assets::encodeAnimatedGif(frames, 8, platform::Color(0.9, 0.2, 0.1)))
    write("image", "spinner.gif", *gif);
  else
    fail("cannot encode the GIF seed");
  // A single frame, against the three of spinner.gif.
  if (const auto gif = assets::encodeAnimatedGif({picture(5, 4, 6)}, 0, platform::Color(0.1, 0.2, 0.9)))
    write("image", "still.gif", *gif);

  // Scrambled with the settings' asset key, as the system's own assets are, from both a PNG and a
  // JPEG.
  write("scrambled_asset", "picture.data", ScrambledAsset::scramble(png(4, 4, 7), assetKey));
  write("scrambled_asset", "picture-jpg.data", ScrambledAsset::scramble(jpeg(8, 8), assetKey));
}

// The structured input of the emitter geometry harness (see EmitterGeometryFuzzer.cpp): a byte
// below 128 picks an ordinary number, any other byte is followed by the double itself.
void emitterGeometrySeeds() {
  // Only these values change between seeds; every other byte is the same ordinary input.
  struct Seed {
    const char* name;
    double positionX, positionY, scale, spin, transformScale, clipX;
  };
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const Seed seeds[] = {
      {"ordinary.bin", 40, 40, 1, 0, 1, 5},
      {"position-nan.bin", kNaN, 40, 1, 0, 1, 5},
      {"screen-height-infinite.bin", 40, kInfinity, 1, 1, 1, 5},
      {"position-huge.bin", 1e300, -1e300, 1, 0, 1, 5},
      {"scale-huge-turned.bin", 40, 40, 1e30, 2, 1, 5},
      {"transform-huge.bin", 40, 40, 1, 0, 1e300, 5},
      {"transform-nan-clip-nan.bin", 40, 40, 1, 0, kNaN, kNaN},
  };
  for (const Seed& seed : seeds) {
    Bytes in;
    // One byte below 128, which the harness turns into ordinary × byte / 64: 64 gives the ordinary
    // value itself, 16 a quarter of it.
    auto ordinary = [&in](std::uint8_t times64) { in.push_back(times64); };
    // The byte 200 (128 or above) makes the harness read a full double next; its bits are pushed
    // most significant byte first.
    auto exactly = [&in](double value) {
      in.push_back(200);
      std::uint64_t bits = 0;
      std::memcpy(&bits, &value, sizeof bits);
      for (int i = 7; i >= 0; --i) in.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    };
    // The picture: 16 x 16, a pattern, scale 2.
    in.insert(in.end(), {15, 15, 77, 1});
    // The picture bytes before this give width and height 1 + 15 % 32 = 16, pattern 77 and scale 1
    // + 1 % 3 = 2.
    ordinary(64);                   // contents scale 1
    // Birth rate 1 + 60 % 200 = 61, lifetime 0.1 + 100 / 64 = 1.6625.
    in.insert(in.end(), {60, 100});  // birth rate, lifetime
    exactly(seed.scale);
    // Scale range 0.5 × 16 / 64 = 0.125, scale speed 0.
    ordinary(16), ordinary(0);  // scale range, speed
    exactly(seed.spin);
    // Spin range 0, velocity 50, velocity range 20, longitude 0, emission range 3 × 127 / 64 ≈
    // 5.95, y acceleration 100.
    ordinary(0), ordinary(64), ordinary(64), ordinary(0), ordinary(128 - 1), ordinary(64);  // spin range ... acceleration
    // Each component is byte / 255: 1.0, about 0.78, 0.47 and 0.78.
    in.insert(in.end(), {255, 200, 120, 200});  // colour
    exactly(seed.positionX);
    exactly(seed.positionY);
    // Emitter size 40 × 16 / 64 = 10 each way.
    ordinary(16), ordinary(16);  // size
    in.insert(in.end(), {0, 3, 4});  // point, volume, additive
    ordinary(64);                    // layer scale
    // Simulation of (60 % 90) / 60 = 1 second.
    in.insert(in.end(), {7, 60});    // seed, a second of simulation
    // Bitmap sides 1 + 63 % 96 = 64, scale 1 + 1 % 3 = 2, and flags 7 = 1 | 2 | 4 turn on clip,
    // transform and alpha.
    in.insert(in.end(), {63, 63, 1, 7});  // 64 x 64 points at scale 2; clip, transform and alpha follow
    exactly(seed.clipX);
    // Clip y 20 × 20 / 64 = 6.25, width and height 40 × 100 / 64 = 62.5.
    ordinary(20), ordinary(100), ordinary(100);
    // The seed's scale goes into the first and fourth matrix entries and the rest are 0: a pure
    // scale with no turn or move.
    exactly(seed.transformScale);
    ordinary(0), ordinary(0);
    exactly(seed.transformScale);
    ordinary(0), ordinary(0);
    // 0.5 × 100 / 64 = 0.78125.
    ordinary(100);  // alpha
    write("emitter_geometry", seed.name, in);
  }
}

void xmlSeeds() {
  write("xml_parser", "tree.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><root><a>1</a><a>2</a><b k="v"><c/>text</b><d><![CDATA[<x>]]></d></root>)");
  write("xml_parser", "namespaces.xml", R"(<p:r xmlns:p="urn:x"><p:e a="1" b="&amp;">é</p:e></p:r>)");
  const std::string guide = R"(<?xml version="1.0" encoding="UTF-8"?>
<list><chapter>
<item><type>0</type><content>Q&amp;A</content></item>
<item><type>3</type><content>Tap @mention, #topic# or http://t.co/x</content></item>
<item><type>5</type><content>guide_1.png</content></item>
<item><type>-7</type></item>
</chapter><chapter><item><type>1</type><content>unused</content></item></chapter></list>)";
  // The same guide document feeds the guide harness and the plain XML harness.
  write("guide", "guide.xml", guide);
  write("xml_parser", "guide.xml", guide);
}

void stringsSeeds() {
  // Both comment forms, format specifiers, escapes including \U sequences and a surrogate pair, an
  // unquoted pair and an entry with no value; the same table then follows as XML and binary
  // property lists.
  write("strings_table", "table.strings",
        "/* comment */\n\"Downloading\" = \"正在下载 %@\";\n// line\n\"Count\" = \"%1$@ of %2$@ (%d%%)\";\n"
        "\"Escapes\" = \"\\\"q\\\" \\n \\t \\U00e9 \\UD83D\\UDE00\";\nbare = word;\n\"alone\";\n");
  const platform::Value table = platform::Dictionary{{"Downloading", "Téléchargement %@"}, {"n", 3}};
  write("strings_table", "table-xml.strings", table.toXmlPlist());
  write("strings_table", "table-binary.strings", table.toBinaryPlist());
}

void urlSeeds() {
  // A raw link with a space and a non-ASCII character, percent-encoded UTF-8 and GB18030, and an
  // incomplete escape.
  write("url_coding", "link.txt", "http://example.com/a b?x=1&y=é#frag");
  write("url_coding", "utf8.txt", "%E4%BD%A0%E5%A5%BD%20%EF%BF%BC");
  write("url_coding", "gb18030.txt", "%C4%E3%BA%C3");
  write("url_coding", "percent.txt", "50%25 and %2");
}

// What a peer sends the HTTP client, behind the harness's two bytes: a head limit of 1 KiB and
// pieces of 7 bytes (see HTTPAnswerFuzzer.cpp).
void httpAnswerSeeds() {
  const auto answer = [](const std::string& name, std::string_view sent) {
    // The two harness bytes go before each peer answer.
    write("http_answer", name, std::string("\x3f\x06") + std::string(sent));
  };
  answer("length.txt", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 5\r\n\r\nhello");
  answer("chunked.txt",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n5;x=1\r\nhello\r\n0\r\nTrailer: t\r\n\r\n");
  answer("interim.txt", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  // Lines ended by LF only, with no length: the body runs to the end of the input.
  answer("until-end.txt", "HTTP/1.0 200 OK\nContent-Type: application/zip\n\nPK\x03\x04 and the rest");
  answer("redirect.txt", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1/p.zip\r\nContent-Length: 0\r\n\r\n");
  // A 204 whose header still claims a body.
  answer("no-content.txt", "HTTP/1.1 204 No Content\r\nContent-Length: 3\r\n\r\n");
  // A header name of 2000 bytes, longer than the 1 KiB head limit.
  answer("many-headers.txt", "HTTP/1.1 200 OK\r\n" + std::string(2000, 'X') + ": y\r\n\r\n");
}

// The structured input of the barcode harness (see BarcodeRecordFuzzer.cpp for the layout).
void barcodeSeeds() {
  Bytes in;
  auto putDouble = [&in](double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 7; i >= 0; --i) in.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  };
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  in.push_back(1);  // aspect fill
  // 2 % 9 = 2 objects.
  in.push_back(2);  // two objects
  // A QR code with four corners and a link.
  const auto& types = av::CaptureMetadataOutput::allMetadataObjectTypes();
  // The QR type's index in the list, which is below the list's size, so the harness takes the
  // known type.
  in.push_back(static_cast<std::uint8_t>(std::find(types.begin(), types.end(), av::MetadataObjectTypeQRCode) - types.begin()));
  for (double v : {0.25, 0.25, 0.5, 0.5}) putDouble(v);
  // Corner count 4 % 9 = 4, then eight doubles for four points.
  in.push_back(4);
  for (double v : {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75}) putDouble(v);
  // An odd byte: a text follows, here a length byte and its characters.
  in.push_back(1);
  const std::string text = "https://www.example.com/ostrelid";
  in.push_back(static_cast<std::uint8_t>(text.size()));
  in.insert(in.end(), text.begin(), text.end());
  // The last double codeObject reads for the object.
  putDouble(1.5);
  // A code of an unknown type, without text, with odd numbers.
  in.push_back(200);
  // After the type byte 200, where that is not below the list's size, the type is read as text:
  // length 3 and "bar".
  in.push_back(3);
  in.insert(in.end(), {'b', 'a', 'r'});
  for (double v : {kNaN, kInfinity, -1e308, 0.0}) putDouble(v);
  // Two corners, the second with NaN in it; the 0 that follows is even, so this object has no
  // text.
  in.push_back(2);
  for (double v : {1e300, -0.0, kNaN, 2.0}) putDouble(v);
  in.push_back(0);
  putDouble(0);
  write("barcode_record", "codes.bin", in);
}

void soundSeeds() {
  constexpr int kRate = 8000;
  std::vector<float> samples;
  // 400 samples (8000 / 20, 0.05 seconds) of a 440 Hz sine at half amplitude.
  for (int i = 0; i < kRate / 20; ++i) samples.push_back(0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / kRate)));
  std::string error;
  const auto scratch = (output / ".sound-scratch.m4a").string();
  if (const auto m4a = assets::encodeM4a(samples, kRate, scratch, &error))
    write("sound_file", "tone.m4a", *m4a);
  else
    fail("cannot encode the sound seed: " + error);

  // A WAV file of 16-bit mono samples.
  Bytes wav;
  // Writes the value's low bytes first, as WAV stores its numbers.
  auto put = [&wav](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  const auto frames = static_cast<std::uint32_t>(samples.size());
  wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size is 36 + 2 × 400 = 836 for the 400 frames.
  put(36 + frames * 2, 4);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // Format chunk of 16 bytes: PCM, mono, 8000 Hz, 16000 bytes a second, 2-byte blocks, 16 bits.
  put(16, 4), put(1, 2), put(1, 2), put(kRate, 4), put(kRate * 2, 4), put(2, 2), put(16, 2);
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  put(frames * 2, 4);
  // Each sample is scaled to a signed 16-bit value and its bits written as unsigned.
  for (float s : samples) put(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)), 2);
  write("sound_file", "tone.wav", wav);
}

}  // namespace

// Device profiles: the file as it is (a first byte of 0), or built from the harness's keys (a first
// byte of 1; see DeviceProfileFuzzer.cpp): whole profiles of each device class, and values to refuse.
void profileSeeds() {
  const auto asFile = [](const platform::Data& list) {
    // The leading 0 is even, so the harness takes the rest as the file itself.
    Bytes input{0};
    input.insert(input.end(), list.begin(), list.end());
    return input;
  };
  const platform::Dictionary phone{{"HardwareModel", "iPhone6,1"}, {"SystemName", "iPhone OS"},
                                   {"SystemVersion", "7.1"},       {"ScreenWidth", 320.0},
                                   {"ScreenHeight", 568.0},        {"ScreenScale", 2.0},
                                   {"VendorIdentifier", "8E2B5A51-1B1C-4F36-9D0A-1C1F0E5A7B11"},
                                   {"AdvertisingTrackingEnabled", false},
                                   {"Cameras", platform::Dictionary{{"Back", "/Developer/Camera/back"}}}};
  write("device_profile", "phone.xml", asFile(platform::Value(phone).toXmlPlist()));
  write("device_profile", "phone.bplist", asFile(platform::Value(phone).toBinaryPlist()));
  write("device_profile", "tablet.xml",
        asFile(platform::Value(platform::Dictionary{{"HardwareModel", "iPad4,1"}, {"ScreenWidth", 768},
                                                    {"ScreenHeight", 1024}, {"ScreenScale", 1.5}})
                   .toXmlPlist()));
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    const char* key;
    platform::Value value;
  } refused[] = {
      {"height-inf", "ScreenHeight", inf},         {"height-huge", "ScreenHeight", 1e300},
      {"height-minus-huge", "ScreenHeight", -1e300}, {"scale-zero", "ScreenScale", 0.0},
      {"scale-negative", "ScreenScale", -2.0},     {"scale-nan", "ScreenScale", std::nan("")},
      {"width-text", "ScreenWidth", "wide"},       {"model-number", "HardwareModel", 6},
  };
  // Each refused value replaces one key of the phone profile and is written as a binary list.
  for (const auto& c : refused) {
    platform::Dictionary profile = phone;
    profile.set(c.key, c.value);
    write("device_profile", std::string(c.name) + ".bplist", asFile(platform::Value(profile).toBinaryPlist()));
  }
  // Plain text, no property list at all.
  write("device_profile", "text.txt", asFile(platform::Data{'S', 'c', 'r', 'e', 'e', 'n', '=', '1'}));
  // Built: binary, three entries: ScreenWidth a double of 320, ScreenHeight a double of inf,
  // ScreenScale a small number (2).
  Bytes built{1, 1, 3, 0, 0};
  const auto appendDouble = [&built](double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 56; shift >= 0; shift -= 8) built.push_back(static_cast<std::uint8_t>(bits >> shift));
  };
  // Bytes before this: 1 (odd, built), 1 (binary), count 3, key 0 (ScreenWidth), value kind 0 (a
  // double).
  appendDouble(320);
  // Key 1 (ScreenHeight), kind 0 (a double).
  built.insert(built.end(), {1, 0});
  appendDouble(inf);
  // Key 2 (ScreenScale), kind 5 % 6 = 5, whose byte 2 becomes the small number 2.0.
  built.insert(built.end(), {2, 5, 2});
  write("device_profile", "built.bin", built);
}

int main(int argc, char** argv) {
  // Exit code 2 for wrong arguments; 1 for an unreadable settings file or any failed seed.
  if (argc != 4) {
    std::fprintf(stderr, "usage: fuzz-seeds SETTINGS.plist SIGNING-KEY-FILE FOLDER\n");
    return 2;
  }
  const auto settings = platform::Value::fromPlistFile(argv[1]);
  if (!settings || !settings->isDictionary()) {
    std::fprintf(stderr, "fuzz-seeds: %s is no settings file\n", argv[1]);
    return 1;
  }
  // Set before the first seed function, since every write goes below it.
  output = argv[3];
  fs::create_directories(output);
  zipSeeds((*settings)["PackagePassword"].stringOr());
  propertyListSeeds();
  updateAnswerSeeds();
  packageAnswerSeeds(argv[2]);
  imageSeeds((*settings)["AssetKey"].stringOr());
  emitterGeometrySeeds();
  xmlSeeds();
  stringsSeeds();
  urlSeeds();
  barcodeSeeds();
  httpAnswerSeeds();
  soundSeeds();
  profileSeeds();
  return failures == 0 ? 0 : 1;
}
