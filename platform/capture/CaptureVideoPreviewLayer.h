#pragma once
// A layer that shows the newest picture of a capture session, placed by its video gravity in the
// layer's bounds and clipped to them, over black (black alone before the first picture; where a
// picture covers the whole layer no black is drawn under it). Each new picture of the session marks
// the screen for a new frame, so a window on screen redraws the layer when its picture changes, 30
// times a second, not at every frame of the display: the layer does not count as continuously
// animating. Main thread only, as every layer.

#include <memory>
#include <string>

#include "platform/capture/CaptureSession.h"
#include "platform/capture/MetadataObject.h"
#include "platform/ui/Layer.h"

namespace av {

// Video gravities (the values of the platform's constants).
inline constexpr const char* LayerVideoGravityResize = "AVLayerVideoGravityResize";
inline constexpr const char* LayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* LayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

class CaptureVideoPreviewLayer : public ui::Layer {
 public:
  // layerWithSession: / initWithSession:.
  static std::shared_ptr<CaptureVideoPreviewLayer> layerWithSession(std::shared_ptr<CaptureSession> session);
  explicit CaptureVideoPreviewLayer(std::shared_ptr<CaptureSession> session);

  const std::shared_ptr<CaptureSession>& session() const { return session_; }
  void setSession(std::shared_ptr<CaptureSession> session);
  // Resize-aspect (the default), resize-aspect-fill or resize; another value is ignored with a
  // console line.
  const std::string& videoGravity() const { return videoGravity_; }
  void setVideoGravity(std::string gravity);

  // The object converted from the picture's unit square into this layer's coordinates, as the
  // session's newest picture is shown now (its box and, for a code, its corners); nullptr for a
  // null object. Before the first picture the picture is taken to fill the layer.
  std::shared_ptr<MetadataObject> transformedMetadataObjectForMetadataObject(
      const std::shared_ptr<MetadataObject>& object) const;

  void draw(platform::GraphicsContext& context) override;
  bool isContinuouslyAnimating() const override;
  std::string className() const override { return "AVCaptureVideoPreviewLayer"; }

 private:
  // Where a picture of `size` pixels is drawn in the bounds.
  platform::Rect pictureRect(platform::Size size) const;

  std::shared_ptr<CaptureSession> session_;  // shared: the layer keeps its session alive
  std::string videoGravity_ = LayerVideoGravityResizeAspect;
};

}  // namespace av
