// Codes in pictures through zxing-cpp.

#define ZX_USE_UTF8 1  // results' text as UTF-8
#include <ZXing/ReadBarcode.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <string_view>

#include "platform/capture/CodeReader.h"
#include "platform/capture/MetadataObject.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageImpl.h"

namespace av {
namespace {

using ZXing::BarcodeFormat;
using ZXing::BarcodeFormats;

// Linear codes looked for in one picture, at most (each search after a find is a full pass).
constexpr int kMaxLinearSearches = 6;
// A found linear code is blanked out with this share of its length added at both ends (the quiet
// zones).
constexpr double kBlankMargin = 0.1;
// Lines across a linear code belong to it while this share of their light and dark pixels match.
constexpr double kSamePatternShare = 0.85;

constexpr BarcodeFormats kMatrixFormats = BarcodeFormat::QRCode | BarcodeFormat::PDF417 | BarcodeFormat::Aztec;
constexpr BarcodeFormats kLinearFormats = BarcodeFormat::UPCE | BarcodeFormat::Code39 | BarcodeFormat::EAN13 |
                                          BarcodeFormat::UPCA | BarcodeFormat::EAN8 | BarcodeFormat::Code93 |
                                          BarcodeFormat::Code128;

struct TypeFormat {
  const char* type;
  BarcodeFormats formats;
};
const TypeFormat kTypeFormats[] = {
    {MetadataObjectTypeQRCode, BarcodeFormat::QRCode},
    {MetadataObjectTypePDF417Code, BarcodeFormat::PDF417},
    {MetadataObjectTypeAztecCode, BarcodeFormat::Aztec},
    {MetadataObjectTypeUPCECode, BarcodeFormat::UPCE},
    {MetadataObjectTypeCode39Code, BarcodeFormat::Code39},
    {MetadataObjectTypeCode39Mod43Code, BarcodeFormat::Code39},
    {MetadataObjectTypeEAN13Code, BarcodeFormat::EAN13 | BarcodeFormat::UPCA},
    {MetadataObjectTypeEAN8Code, BarcodeFormat::EAN8},
    {MetadataObjectTypeCode93Code, BarcodeFormat::Code93},
    {MetadataObjectTypeCode128Code, BarcodeFormat::Code128},
};

bool asked(const std::vector<std::string>& types, std::string_view type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// Whether the last character of a Code 39 text is the modulo-43 check character of the rest.
bool hasMod43CheckCharacter(const std::string& text) {
  static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
  if (text.size() < 2) return false;
  int sum = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto at = kAlphabet.find(text[i]);
    if (at == std::string_view::npos) return false;
    sum += static_cast<int>(at);
  }
  return kAlphabet[static_cast<std::size_t>(sum % 43)] == text.back();
}

// The metadata type and text of a result, or nullopt when the result is of no asked type.
std::optional<FoundCode> describe(const ZXing::Result& result, const std::vector<std::string>& types) {
  FoundCode code;
  std::string text = result.text();
  switch (result.format()) {
    case BarcodeFormat::QRCode: code.type = MetadataObjectTypeQRCode; break;
    case BarcodeFormat::PDF417: code.type = MetadataObjectTypePDF417Code; break;
    case BarcodeFormat::Aztec: code.type = MetadataObjectTypeAztecCode; break;
    case BarcodeFormat::UPCE: code.type = MetadataObjectTypeUPCECode; break;
    case BarcodeFormat::EAN13: code.type = MetadataObjectTypeEAN13Code; break;
    case BarcodeFormat::UPCA:
      code.type = MetadataObjectTypeEAN13Code;
      text = "0" + text;
      break;
    case BarcodeFormat::EAN8: code.type = MetadataObjectTypeEAN8Code; break;
    case BarcodeFormat::Code93: code.type = MetadataObjectTypeCode93Code; break;
    case BarcodeFormat::Code128: code.type = MetadataObjectTypeCode128Code; break;
    case BarcodeFormat::Code39:
      if (asked(types, MetadataObjectTypeCode39Code)) {
        code.type = MetadataObjectTypeCode39Code;
      } else if (hasMod43CheckCharacter(text)) {
        code.type = MetadataObjectTypeCode39Mod43Code;
        text.pop_back();
      } else {
        return std::nullopt;
      }
      break;
    default: return std::nullopt;
  }
  if (!asked(types, code.type)) return std::nullopt;
  if (result.contentType() != ZXing::ContentType::Binary) code.text = std::move(text);
  return code;
}

// The picture's luminance, 8 bits a pixel (a picture with transparency as drawn over black). Done
// here: the image library's own conversion takes several times as long on a camera picture.
QImage luminanceOf(const QImage& source) {
  if (source.format() == QImage::Format_Grayscale8) return source.copy();
  const QImage argb = source.format() == QImage::Format_ARGB32_Premultiplied || source.format() == QImage::Format_RGB32
                          ? source
                          : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int width = argb.width(), height = argb.height();
  QImage luminance(width, height, QImage::Format_Grayscale8);
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    uchar* out = luminance.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const QRgb p = in[x];
      out[x] = static_cast<uchar>((306 * qRed(p) + 601 * qGreen(p) + 117 * qBlue(p) + 512) >> 10);
    }
  }
  return luminance;
}

class Reader {
 public:
  Reader(const platform::Image& picture, const std::vector<std::string>& types) : types_(types) {
    luminance_ = luminanceOf(picture.impl().image);
    for (const TypeFormat& entry : kTypeFormats) {
      if (asked(types, entry.type)) formats_ |= entry.formats;
    }
  }

  std::vector<FoundCode> read() {
    if (luminance_.isNull() || formats_.empty()) return {};
    const BarcodeFormats matrix = formats_ & kMatrixFormats;
    const BarcodeFormats linear = formats_ & kLinearFormats;
    if (!matrix.empty()) {
      for (const ZXing::Result& result : ZXing::ReadBarcodes(view(), ZXing::DecodeHints().setFormats(matrix))) {
        add(result);
      }
    }
    if (!linear.empty()) readLinear(linear);
    std::stable_sort(found_.begin(), found_.end(), [](const FoundCode& a, const FoundCode& b) {
      return a.bounds.minY() != b.bounds.minY() ? a.bounds.minY() < b.bounds.minY() : a.bounds.minX() < b.bounds.minX();
    });
    return std::move(found_);
  }

 private:
  ZXing::ImageView view() const {
    return {luminance_.constBits(), luminance_.width(), luminance_.height(), ZXing::ImageFormat::Lum,
            static_cast<int>(luminance_.bytesPerLine())};
  }

  // One linear code per search: the decoder never compares two results of the same code.
  void readLinear(BarcodeFormats formats) {
    std::vector<std::pair<FoundCode, platform::Rect>> seen;  // code and the box it was blanked in (pixels)
    for (int search = 0; search < kMaxLinearSearches; ++search) {
      const ZXing::Result result =
          ZXing::ReadBarcode(view(), ZXing::DecodeHints().setFormats(formats).setMaxNumberOfSymbols(1));
      if (!result.isValid()) return;
      const std::array<platform::Point, 4> corners = barCorners(result.position());
      const platform::Rect box = blank(corners);
      const auto code = describe(result, types_);
      if (!code) continue;
      const platform::Point center{box.midX(), box.midY()};
      const bool again = std::any_of(seen.begin(), seen.end(), [&](const auto& entry) {
        return entry.first.type == code->type && entry.first.text == code->text && entry.second.contains(center);
      });
      if (again) continue;  // a part of a code already found
      seen.emplace_back(*code, box);
      add(result, corners);
    }
  }

  // Luminance at a point (nearest pixel); nullopt outside the picture.
  std::optional<int> luminanceAt(platform::Point p) const {
    const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
    if (x < 0 || y < 0 || x >= luminance_.width() || y >= luminance_.height()) return std::nullopt;
    return luminance_.constScanLine(y)[x];
  }

  // The decoder reports a linear code by the scan lines it read, which may be two pixels high. The
  // code's bars run across those lines: follow them to both sides for as long as the light and
  // dark pattern along the line stays the same, and return the four corners of the bars (in the
  // order of the reported position).
  std::array<platform::Point, 4> barCorners(const ZXing::Position& position) const {
    const auto point = [](const ZXing::PointI& p) { return platform::Point{double(p.x), double(p.y)}; };
    const platform::Point tl = point(position.topLeft()), tr = point(position.topRight());
    const platform::Point br = point(position.bottomRight()), bl = point(position.bottomLeft());
    const platform::Point a{(tl.x + bl.x) / 2, (tl.y + bl.y) / 2}, b{(tr.x + br.x) / 2, (tr.y + br.y) / 2};
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length < 1) return {tl, tr, br, bl};
    const platform::Point u{(b.x - a.x) / length, (b.y - a.y) / length}, n{-u.y, u.x};
    const int samples = static_cast<int>(length) + 1;
    // The pattern along the line at an offset along the normal; empty where it leaves the picture.
    const auto pattern = [&](double offset) {
      std::vector<int> values;
      for (int i = 0; i < samples; ++i) {
        const auto value = luminanceAt({a.x + u.x * i + n.x * offset, a.y + u.y * i + n.y * offset});
        if (!value) return std::vector<bool>{};
        values.push_back(*value);
      }
      long sum = 0;
      for (int v : values) sum += v;
      const int threshold = static_cast<int>(sum / samples);
      std::vector<bool> dark;
      for (int v : values) dark.push_back(v < threshold);
      return dark;
    };
    const std::vector<bool> reference = pattern(0);
    const auto same = [&](double offset) {
      const std::vector<bool> other = pattern(offset);
      if (other.size() != reference.size()) return false;
      int equal = 0;
      for (std::size_t i = 0; i < other.size(); ++i) equal += other[i] == reference[i];
      return equal >= kSamePatternShare * static_cast<double>(samples);
    };
    // The reported lines themselves run from tl/tr to bl/br.
    const double lineBefore = (tl.x - a.x) * n.x + (tl.y - a.y) * n.y, lineAfter = (bl.x - a.x) * n.x + (bl.y - a.y) * n.y;
    double before = std::min(lineBefore, lineAfter), after = std::max(lineBefore, lineAfter);
    while (same(before - 1)) before -= 1;
    while (same(after + 1)) after += 1;
    const auto at = [&](platform::Point p, double offset) { return platform::Point{p.x + n.x * offset, p.y + n.y * offset}; };
    return {at(a, before), at(b, before), at(b, after), at(a, after)};
  }

  // Paints the quadrilateral, grown by the margin along both of its directions, white; returns the
  // painted box in pixels.
  platform::Rect blank(const std::array<platform::Point, 4>& corners) {
    const platform::Point origin = corners[0];
    const platform::Point along{corners[1].x - origin.x, corners[1].y - origin.y};
    const platform::Point across{corners[3].x - origin.x, corners[3].y - origin.y};
    const double alongLength = std::hypot(along.x, along.y), acrossLength = std::hypot(across.x, across.y);
    if (alongLength < 1) return {};
    const platform::Point u{along.x / alongLength, along.y / alongLength};
    const platform::Point n = acrossLength < 1 ? platform::Point{-u.y, u.x}
                                               : platform::Point{across.x / acrossLength, across.y / acrossLength};
    const double margin = kBlankMargin * alongLength + 2;
    double x0 = luminance_.width(), y0 = luminance_.height(), x1 = 0, y1 = 0;
    for (const platform::Point& p : corners) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const int left = std::max(0, static_cast<int>(x0 - margin)), top = std::max(0, static_cast<int>(y0 - margin));
    const int right = std::min(luminance_.width() - 1, static_cast<int>(x1 + margin));
    const int bottom = std::min(luminance_.height() - 1, static_cast<int>(y1 + margin));
    for (int y = top; y <= bottom; ++y) {
      uchar* row = luminance_.scanLine(y);
      for (int x = left; x <= right; ++x) {
        const double dx = x - origin.x, dy = y - origin.y;
        const double s = dx * u.x + dy * u.y, t = dx * n.x + dy * n.y;
        if (s >= -margin && s <= alongLength + margin && t >= -2 && t <= acrossLength + 2) row[x] = 255;
      }
    }
    return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left + 1),
            static_cast<double>(bottom - top + 1)};
  }

  // Adds a result with its corners in pixels (the reported position when none are given).
  void add(const ZXing::Result& result, std::optional<std::array<platform::Point, 4>> pixelCorners = std::nullopt) {
    if (!result.isValid()) return;
    auto code = describe(result, types_);
    if (!code) return;
    if (!pixelCorners) {
      const ZXing::Position& p = result.position();
      pixelCorners = std::array<platform::Point, 4>{};
      std::size_t i = 0;
      for (const auto& corner : {p.topLeft(), p.topRight(), p.bottomRight(), p.bottomLeft()}) {
        (*pixelCorners)[i++] = {double(corner.x), double(corner.y)};
      }
    }
    const double w = luminance_.width(), h = luminance_.height();
    double x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    for (const platform::Point& corner : *pixelCorners) {
      const platform::Point unit{corner.x / w, corner.y / h};
      code->corners.push_back(unit);
      x0 = std::min(x0, unit.x), y0 = std::min(y0, unit.y), x1 = std::max(x1, unit.x), y1 = std::max(y1, unit.y);
    }
    code->bounds = {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
    found_.push_back(std::move(*code));
  }

  const std::vector<std::string>& types_;
  QImage luminance_;
  BarcodeFormats formats_;
  std::vector<FoundCode> found_;
};

}  // namespace

std::vector<FoundCode> readCodes(const platform::Image& picture, const std::vector<std::string>& types) {
  try {
    return Reader(picture, types).read();
  } catch (const std::exception& e) {
    platform::log(std::string("Camera: reading codes failed: ") + e.what());
    return {};
  }
}

}  // namespace av
