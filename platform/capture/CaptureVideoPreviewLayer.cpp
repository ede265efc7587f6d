/*
 * The layer draws the session's newest picture in the rectangle chosen by pictureRect. The same
 * rectangle maps metadata objects from the picture's unit square into layer coordinates, so a
 * mapped box lands on what is drawn. Setting the session or a valid gravity marks the layer for
 * redraw.
 */
#include "platform/capture/CaptureVideoPreviewLayer.h"

#include <algorithm>

#include "platform/foundation/Log.h"

namespace av {

std::shared_ptr<CaptureVideoPreviewLayer> CaptureVideoPreviewLayer::layerWithSession(
    std::shared_ptr<CaptureSession> session) {
  return std::make_shared<CaptureVideoPreviewLayer>(std::move(session));
}

CaptureVideoPreviewLayer::CaptureVideoPreviewLayer(std::shared_ptr<CaptureSession> session)
    : session_(std::move(session)) {}

void CaptureVideoPreviewLayer::setSession(std::shared_ptr<CaptureSession> session) {
  session_ = std::move(session);
  setNeedsDisplay();
}

void CaptureVideoPreviewLayer::setVideoGravity(std::string gravity) {
  if (gravity != LayerVideoGravityResize && gravity != LayerVideoGravityResizeAspect &&
      gravity != LayerVideoGravityResizeAspectFill) {
    platform::log("AVCaptureVideoPreviewLayer: unknown video gravity " + gravity + " ignored");
    return;
  }
  videoGravity_ = std::move(gravity);
  setNeedsDisplay();
}

platform::Rect CaptureVideoPreviewLayer::pictureRect(platform::Size size) const {
  const platform::Rect area = bounds();
  // A picture size of zero or below is treated like resize, which also keeps the divisions below
  // from dividing by zero.
  if (videoGravity_ == LayerVideoGravityResize || size.width <= 0 || size.height <= 0) return area;
  const double sx = area.width() / size.width, sy = area.height() / size.height;
  // Example: bounds of 300×300 and a picture of 640×480 give sx 0.46875 and sy 0.625. Aspect takes
  // 0.46875, giving 300×225 with y from 37.5; aspect-fill takes 0.625, giving 400×300 with x from
  // -50.
  const double scale = videoGravity_ == LayerVideoGravityResizeAspectFill ? std::max(sx, sy) : std::min(sx, sy);
  const double w = size.width * scale, h = size.height * scale;
  return {area.midX() - w / 2, area.midY() - h / 2, w, h};
}

std::shared_ptr<MetadataObject> CaptureVideoPreviewLayer::transformedMetadataObjectForMetadataObject(
    const std::shared_ptr<MetadataObject>& object) const {
  if (!object) return nullptr;
  const auto frame = session_ ? session_->newestFrame() : nullptr;
  const platform::Rect shown =
      frame ? pictureRect({static_cast<double>(frame->pixelWidth()), static_cast<double>(frame->pixelHeight())})
            : bounds();
  // A unit-square point (0.5, 0.5) maps to the centre of the shown rectangle; points outside 0 to
  // 1 map outside it.
  const auto map = [&](Point p) { return Point{shown.minX() + p.x * shown.width(), shown.minY() + p.y * shown.height()}; };
  const Rect box = object->bounds();
  const Point origin = map(box.origin);
  // Only the origin goes through map; the size is scaled alone, which gives the same box because
  // the mapping has no rotation.
  const Rect bounds{origin, {box.width() * shown.width(), box.height() * shown.height()}};
  if (const auto* code = dynamic_cast<const MetadataMachineReadableCodeObject*>(object.get())) {
    std::vector<Point> corners;
    corners.reserve(code->corners().size());
    for (const Point& corner : code->corners()) corners.push_back(map(corner));
    return std::make_shared<MetadataMachineReadableCodeObject>(code->type(), bounds, std::move(corners),
                                                               code->stringValue(), code->time());
  }
  if (const auto* face = dynamic_cast<const MetadataFaceObject*>(object.get())) {
    return std::make_shared<MetadataFaceObject>(bounds, face->faceID(), face->time());
  }
  // Object kinds other than codes and faces give nullptr.
  return nullptr;
}

void CaptureVideoPreviewLayer::draw(platform::GraphicsContext& context) {
  const platform::Rect area = bounds();
  const platform::GraphicsStateScope saved(context);
  context.clipToRect(area);
  const auto frame = session_ ? session_->newestFrame() : nullptr;
  const platform::Rect shown =
      frame ? pictureRect({static_cast<double>(frame->pixelWidth()), static_cast<double>(frame->pixelHeight())})
            : platform::Rect{};
  // The black fill is skipped only when an opaque picture covers all of the bounds, as aspect-fill
  // or resize usually do; transparent pictures keep the black beneath them.
  const bool covered = frame && shown.minX() <= area.minX() && shown.minY() <= area.minY() &&
                       shown.maxX() >= area.maxX() && shown.maxY() >= area.maxY() && frame->isOpaque();
  if (!covered) context.fillRect(area, platform::Color::black());
  if (frame) context.drawImage(*frame, shown);
}

// New pictures mark the screen (CaptureSession::takeFrame): no redraw between two of them.
bool CaptureVideoPreviewLayer::isContinuouslyAnimating() const { return false; }

}  // namespace av
