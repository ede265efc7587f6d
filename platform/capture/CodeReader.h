#pragma once
// Private to the platform library: finds machine-readable codes in a picture (zxing-cpp). Include
// only from platform/capture/*.cpp.

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace av {

// One code, in the picture's unit square.
struct FoundCode {
  std::string type;                 // a metadata object type ("org.iso.QRCode", ...)
  std::optional<std::string> text;  // absent for binary content
  std::vector<platform::Point> corners;
  platform::Rect bounds;
};

// The codes of the given types (metadata object type strings; others are ignored) in the
// picture, top to bottom and then left to right (by the top-left corner of their boxes).
//
// Two-dimensional codes are looked for all at once. Linear codes are looked for one at a time:
// each code found is blanked out before the next search (at most a few per picture). That way two
// identical linear codes in one picture never meet in the decoder's duplicate check, which
// aborts the process in the decoder version we build against.
//
// Code 39 is reported as "org.iso.Code39" with its whole text when that type is asked for; when
// only "org.iso.Code39Mod43" is, a code whose last character is its modulo-43 check character is
// reported as that type without the check character. UPC-A is reported as EAN-13 (a leading 0),
// as the platform does.
std::vector<FoundCode> readCodes(const platform::Image& picture, const std::vector<std::string>& types);

}  // namespace av
