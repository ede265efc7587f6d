/*
 * Shared helpers for the fuzz harnesses. `scratchFolder` creates a per-process temporary folder on
 * its first call and registers an exit handler that deletes it. `setUp` calls it to place the
 * device root inside that folder and silences logging. The other helpers write files, parse a
 * catalogue body through the JSON response serializer, check UTF-8, read required bundle settings
 * and abort with a message. `ByteReader` turns raw input into small values and yields zeros once
 * the input runs out.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Log.h"
#include "platform/network/JSONResponseSerializer.h"

namespace fuzz {
namespace {

// The error_code overload keeps a missing folder or a failed removal at exit from throwing.
void removeScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(scratchFolder(), ignored);
}

}  // namespace

const std::string& scratchFolder() {
  // Never destroyed, so that the exit handler removing the folder still finds its name.
  static const std::string* folder = [] {
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "tapestra-fuzz-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside pattern's own buffer, so afterwards pattern holds the
    // path of the created folder.
    if (mkdtemp(pattern.data()) == nullptr) fail("cannot make a scratch folder under " + base.string());
    // The handler is registered only once, by the single run of this initializer, and only after
    // the folder exists.
    std::atexit(removeScratchFolder);
    return new std::string(pattern);
  }();
  return *folder;
}

void setUp() {
  // Hostile inputs make the system log a lot; the lines would only slow the run down (unless
  // TAPESTRA_FUZZ_LOG is set, to see what an input does).
  if (std::getenv("TAPESTRA_FUZZ_LOG") == nullptr) platform::setLogSink([](std::string_view) {});
  platform::DevicePath::setRoot(scratchFolder() + "/device-root");
}

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open is already in a failed state, so this check also catches an
  // unopenable path.
  if (!file.flush()) fail("cannot write " + path);
}

std::optional<platform::Value> catalogueAnswer(std::span<const std::uint8_t> body) {
  platform::network::JSONResponseSerializer serializer;
  serializer.setAcceptableContentTypes({"text/html"});
  platform::network::NetworkError error;
  return serializer.responseObject("text/html; charset=utf-8", platform::Data(body.begin(), body.end()),
                                   "http://127.0.0.1/Kelto/", &error);
}

bool isValidUTF8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    // Only the second byte of a sequence gets a narrowed range; later bytes are always 0x80 to
    // 0xBF.
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // Rejects overlong three-byte forms; C0, C1 and F5 and above fall to the final else branch.
      if (lead == 0xE0) low = 0xA0;
      // For example, ED A0 80 is rejected because A0 is above 9F.
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid.
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

std::string setting(std::string_view key) {
  std::string value = platform::Bundle::mainBundle()->setting(key);
  // An empty value counts as a missing setting.
  if (value.empty()) fail("the harnesses' bundle has no setting " + std::string(key));
  return value;
}

void fail(std::string_view what) {
  std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzz

namespace fuzz {

double ByteReader::anyDouble() {
  std::uint64_t bits = 0;
  // Bytes are read big-endian, first byte most significant; past the end they read as zero, giving
  // 0.0.
  for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string ByteReader::text(std::size_t maxLength) {
  // The length byte comes first and is capped, so a byte of 200 with maxLength 16 gives 16. The
  // loop stops at the end of the input, so the text may be shorter.
  const std::size_t length = std::min<std::size_t>(byte(), maxLength);
  std::string out;
  for (std::size_t i = 0; i < length && !atEnd(); ++i) out += static_cast<char>(byte());
  return out;
}

}  // namespace fuzz
