#pragma once
// What every harness shares: a quiet console, a device root and a scratch folder of the process's
// own (removed when it ends), and the bundle the harnesses lie in (Fuzzers.bundle, with the build's
// Settings.plist, so that settings are read as the system reads them).
//
// Harness protocol (libFuzzer's): LLVMFuzzerTestOneInput(data, size) runs one input; the harness
// ends the process (abort) when a property of the system fails, besides what the sanitizers catch.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace fuzz {

// Once per process, before the first input (every harness calls it from LLVMFuzzerInitialize). The
// console stays quiet unless the environment variable TAPESTRA_FUZZ_LOG is set.
void setUp();

// A folder of this process's own under the temporary folder; it is removed at exit.
const std::string& scratchFolder();

// Writes the bytes to the file (replacing it).
void writeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// A setting of the harnesses' bundle ("PackagePassword", "AssetKey", ...); ends the process when
// the bundle lacks it.
std::string setting(std::string_view key);

// A body of the catalogue service as the application's HTTP client reads it: through the JSON
// response reader accepting "text/html", as the catalogue answers. nullopt when the reader fails.
std::optional<platform::Value> catalogueAnswer(std::span<const std::uint8_t> body);

// The package that the package-answer seeds seal (fuzz-seeds signs its SHA-256 with the build's
// catalogue signing key) and the harness checks against the answer's seal.
inline constexpr std::string_view kSealedPackage = "PK: a package sealed by the catalogue";

// Whether the bytes are well-formed UTF-8 (the only texts the system's strings can hold).
bool isValidUTF8(std::string_view text);

// Ends the process with a line naming the property that failed.
[[noreturn]] void fail(std::string_view what);

}  // namespace fuzz

// The harness interface, as libFuzzer (or the plain driver of StandaloneMain.cpp) calls it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Reads an input as a series of small values, for harnesses that build structured inputs. Past the
// end every value reads as zero (or empty).
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Any double, NaN and the infinities included.
  double anyDouble();
  // A text of at most `maxLength` bytes (any bytes).
  std::string text(std::size_t maxLength);
  bool atEnd() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace fuzz
