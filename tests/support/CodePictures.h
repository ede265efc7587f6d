#pragma once
// Codes drawn by independent encoders (qrencode, zint) and camera pictures holding them, for the
// capture tests and the capture benchmark. The encoders run with argument vectors, never through
// a shell.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace testing_support {

// A QR code of `text` drawn by qrencode (`moduleSize` pixels a module, a margin of 4 modules);
// nullptr (and a line on standard error) when the encoder fails.
std::shared_ptr<platform::Image> qrencode(const std::string& text, int moduleSize = 4);
// A code of a zint symbology ("EANX", "UPCE", "CODE39", "CODE93", "CODE128", "PDF417", "AZTEC",
// ...) drawn by zint at `scale` (2 pixels a module at scale 1); extra arguments go before the
// data. nullptr (and a line on standard error) when the encoder fails.
std::shared_ptr<platform::Image> zint(const std::string& symbology, const std::string& data, int scale = 2,
                                      const std::vector<std::string>& extraArguments = {});

// One code of each of the nine symbologies a camera reads (QR, EAN-13, EAN-8, UPC-E, Code 39,
// Code 93, Code 128, PDF417, Aztec), as an independent encoder draws it, with the type and text a
// metadata output reports for it. The QR code holds a web address, the Code 128 a mail link.
struct SampleCode {
  const char* name;
  std::function<std::shared_ptr<platform::Image>()> draw;
  const char* type;
  const char* text;
};
const std::vector<SampleCode>& sampleCodes();
// Names a case of a parameterised test.
inline void PrintTo(const SampleCode& code, std::ostream* out) { *out << code.name; }

// A white camera picture of `width` x `height` pixels with each code drawn at its point
// (top-left corner, pixels).
struct PlacedCode {
  std::shared_ptr<platform::Image> code;
  platform::Point at;
};
std::shared_ptr<platform::Image> cameraPicture(int width, int height, const std::vector<PlacedCode>& codes);
// The point at which a code lies centred in a picture.
platform::Point centredIn(const platform::Image& code, int width, int height);

}  // namespace testing_support
