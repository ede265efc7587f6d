#pragma once
// One machine-readable code a camera view has recognised: its type, its text, the code object it
// was built from and two outlines of it. The application's demo camera mode and the camera
// plug-in Ostrelid build one record per code object, already converted into their preview
// layer's coordinates, and compile this one source file each (see shared/CMakeLists.txt).
//
// A record is built on the caller's thread and only read afterwards.

#include <memory>
#include <optional>
#include <string>

#include "platform/capture/MetadataObject.h"
#include "platform/graphics/BezierPath.h"

class Barcode {
 public:
  // A new record of the code object: copies of its type and text, the object itself, a closed
  // polygon through its corners in their order and the rectangle of its bounds. An object
  // without text gives a record without data; one without corners an empty corner path. A null
  // object gives no record (nullptr).
  static std::shared_ptr<Barcode> processMetadataObject(
      const std::shared_ptr<av::MetadataMachineReadableCodeObject>& object);

  // The type filter and the alert text of both camera views.
  std::string getBarcodeType() const { return barcodeType_; }
  std::optional<std::string> getBarcodeData() const { return barcodeData_; }
  // Logs "Barcode of type: <type of the object> and data: <data>" ("(null)" for what is absent).
  void printBarcodeData() const;

  const std::shared_ptr<av::MetadataMachineReadableCodeObject>& metadataObject() const { return metadataObject_; }
  void setMetadataObject(std::shared_ptr<av::MetadataMachineReadableCodeObject> object) {
    metadataObject_ = std::move(object);
  }
  const std::string& barcodeType() const { return barcodeType_; }
  void setBarcodeType(std::string type) { barcodeType_ = std::move(type); }
  const std::optional<std::string>& barcodeData() const { return barcodeData_; }
  void setBarcodeData(std::optional<std::string> data) { barcodeData_ = std::move(data); }
  const platform::BezierPath& cornersPath() const { return cornersPath_; }
  void setCornersPath(platform::BezierPath path) { cornersPath_ = std::move(path); }
  const platform::BezierPath& boundingBoxPath() const { return boundingBoxPath_; }
  void setBoundingBoxPath(platform::BezierPath path) { boundingBoxPath_ = std::move(path); }

 private:
  std::shared_ptr<av::MetadataMachineReadableCodeObject> metadataObject_;  // shared with the caller
  std::string barcodeType_;
  std::optional<std::string> barcodeData_;
  platform::BezierPath cornersPath_;
  platform::BezierPath boundingBoxPath_;
};
