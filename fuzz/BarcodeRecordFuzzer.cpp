// The barcode record of the camera views, built from code objects as a metadata output reports
// them (any type, text, box and corners, however odd the numbers), converted into a preview
// layer's points first as both views do, then logged as the record logs itself.

#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "platform/capture/CaptureMetadataOutput.h"
#include "platform/capture/CaptureVideoPreviewLayer.h"
#include "shared/codes/Barcode.h"

namespace {

// Caps that keep each input small: at most 8 objects, 8 corners and 200 bytes of text per object.
constexpr std::size_t kMaxObjects = 8;
constexpr std::size_t kMaxCorners = 8;
constexpr std::size_t kMaxText = 200;

std::shared_ptr<av::MetadataMachineReadableCodeObject> codeObject(fuzz::ByteReader& in) {
  // A byte below the list's size picks a known type; any other byte makes the type come from the
  // input as text, so unknown types are tried too.
  const auto& types = av::CaptureMetadataOutput::allMetadataObjectTypes();
  const std::uint8_t choice = in.byte();
  std::string type = choice < types.size() ? types[choice] : in.text(40);
  const platform::Rect bounds{{in.anyDouble(), in.anyDouble()}, {in.anyDouble(), in.anyDouble()}};
  // The corner count is byte % 9, so 0 to 8 corners.
  std::vector<platform::Point> corners(in.byte() % (kMaxCorners + 1));
  for (auto& corner : corners) corner = {in.anyDouble(), in.anyDouble()};
  std::optional<std::string> text;
  // Only an odd byte gives the object a text; otherwise it has none.
  if (in.byte() & 1) text = in.text(kMaxText);
  return std::make_shared<av::MetadataMachineReadableCodeObject>(std::move(type), bounds, std::move(corners),
                                                                 std::move(text), in.anyDouble());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ByteReader in(data, size);
  static const char* const kGravities[] = {av::LayerVideoGravityResizeAspect, av::LayerVideoGravityResizeAspectFill,
                                           av::LayerVideoGravityResize};
  auto layer = av::CaptureVideoPreviewLayer::layerWithSession(nullptr);
  layer->setFrame({{0, 0}, {320, 568}});
  // byte % 3 picks one of the three gravities; the layer's frame is fixed at 320 x 568.
  layer->setVideoGravity(kGravities[in.byte() % 3]);
  // byte % 9 objects, so 0 to 8, and the loop also stops once the input runs out.
  const std::size_t count = in.byte() % (kMaxObjects + 1);
  for (std::size_t i = 0; i < count && !in.atEnd(); ++i) {
    const auto object = codeObject(in);
    // The conversion must keep the object a code object; a null after the cast fails the run.
    const auto transformed = std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(
        layer->transformedMetadataObjectForMetadataObject(object));
    if (!transformed) fuzz::fail("a code object does not convert into the preview layer");
    const auto record = Barcode::processMetadataObject(transformed);
    if (!record) fuzz::fail("a code object gives no record");
    record->printBarcodeData();
    // The record's text is compared with the object before conversion, so the conversion must keep
    // the text.
    if (record->getBarcodeData() != object->stringValue()) fuzz::fail("the record's text is not the code's");
    // The paths' bounds are computed only so that odd corners and boxes get through path building.
    record->cornersPath().bounds();
    record->boundingBoxPath().bounds();
  }
  return 0;
}
