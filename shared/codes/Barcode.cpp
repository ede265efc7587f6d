/*
 * Turns one recognised code object into a record of its type, text, the object itself and two
 * outlines, and can log a record's type and data.
 */
#include "shared/codes/Barcode.h"

#include "platform/foundation/Log.h"

std::shared_ptr<Barcode> Barcode::processMetadataObject(
    const std::shared_ptr<av::MetadataMachineReadableCodeObject>& object) {
  if (!object) return nullptr;
  auto record = std::make_shared<Barcode>();
  record->barcodeType_ = object->type();
  record->barcodeData_ = object->stringValue();
  record->metadataObject_ = object;

  const auto& corners = object->corners();
  // With no corners the path stays empty; with four corners it is one move, three lines and a
  // close back to the first corner.
  if (!corners.empty()) {
    record->cornersPath_.moveToPoint(corners.front());
    for (std::size_t i = 1; i < corners.size(); ++i) record->cornersPath_.addLineToPoint(corners[i]);
    record->cornersPath_.closePath();
  }
  record->boundingBoxPath_ = platform::BezierPath::bezierPathWithRect(object->bounds());
  return record;
}

void Barcode::printBarcodeData() const {
  const std::string type = metadataObject_ ? metadataObject_->type() : "(null)";
  platform::log("Barcode of type: " + type + " and data: " + barcodeData_.value_or("(null)"));
}
