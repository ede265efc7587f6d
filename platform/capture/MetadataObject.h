#pragma once
// Metadata objects: what a metadata output finds in a camera picture. A machine-readable code
// object carries the code's type, its text and its corner points; a face object stands for a face.
// Objects are immutable once made and shared by pointer; tell the kinds apart with
// std::dynamic_pointer_cast.
//
// Coordinates: an object reported by a metadata output is in the picture's own unit square, (0, 0)
// its top-left and (1, 1) its bottom-right corner. A preview layer converts an object into its own
// points (CaptureVideoPreviewLayer::transformedMetadataObjectForMetadataObject).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace av {

using platform::Point;
using platform::Rect;

// The type strings of the objects (the values of the platform's type constants).
inline constexpr const char* MetadataObjectTypeFace = "face";
inline constexpr const char* MetadataObjectTypeUPCECode = "org.gs1.UPC-E";
inline constexpr const char* MetadataObjectTypeCode39Code = "org.iso.Code39";
inline constexpr const char* MetadataObjectTypeCode39Mod43Code = "org.iso.Code39Mod43";
inline constexpr const char* MetadataObjectTypeEAN13Code = "org.gs1.EAN-13";
inline constexpr const char* MetadataObjectTypeEAN8Code = "org.gs1.EAN-8";
inline constexpr const char* MetadataObjectTypeCode93Code = "com.intermec.Code93";
inline constexpr const char* MetadataObjectTypeCode128Code = "org.iso.Code128";
inline constexpr const char* MetadataObjectTypePDF417Code = "org.iso.PDF417";
inline constexpr const char* MetadataObjectTypeQRCode = "org.iso.QRCode";
inline constexpr const char* MetadataObjectTypeAztecCode = "org.iso.Aztec";

class MetadataObject {
 public:
  virtual ~MetadataObject() = default;
  MetadataObject(const MetadataObject&) = default;
  MetadataObject& operator=(const MetadataObject&) = delete;

  const std::string& type() const { return type_; }
  // The object's box (unit square of the picture, or layer points once transformed).
  Rect bounds() const { return bounds_; }
  // The dispatch clock's time of the picture the object was found in.
  double time() const { return time_; }

 protected:
  MetadataObject(std::string type, Rect bounds, double time)
      : type_(std::move(type)), bounds_(bounds), time_(time) {}

 private:
  std::string type_;
  Rect bounds_;
  double time_ = 0;
};

// A barcode or two-dimensional code. `stringValue` is absent when the code's content could not be
// read as text; the corners run round the code in its reading order (top-left, top-right,
// bottom-right, bottom-left as the code is read), and may be empty.
class MetadataMachineReadableCodeObject : public MetadataObject {
 public:
  MetadataMachineReadableCodeObject(std::string type, Rect bounds, std::vector<Point> corners,
                                    std::optional<std::string> stringValue, double time = 0)
      : MetadataObject(std::move(type), bounds, time),
        corners_(std::move(corners)),
        stringValue_(std::move(stringValue)) {}

  const std::optional<std::string>& stringValue() const { return stringValue_; }
  const std::vector<Point>& corners() const { return corners_; }

 private:
  std::vector<Point> corners_;
  std::optional<std::string> stringValue_;
};

// A face. No face detector runs here: faces reach a metadata output only when handed to it
// (CaptureMetadataOutput::injectMetadataObjects).
class MetadataFaceObject : public MetadataObject {
 public:
  explicit MetadataFaceObject(Rect bounds, int faceID = 0, double time = 0)
      : MetadataObject(MetadataObjectTypeFace, bounds, time), faceID_(faceID) {}

  int faceID() const { return faceID_; }

 private:
  int faceID_ = 0;
};

}  // namespace av
