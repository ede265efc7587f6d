#pragma once
// Private to the platform library: where a camera's pictures come from. Include only from
// platform/capture/*.cpp.
//
// A session asks its camera's source for frame number k (0 for the first frame after the session
// started delivering, one more every 1/30 s); the source answers with the picture the camera
// sees then. Sources are shared by every session that uses the camera; `start` and `stop` are
// counted, so a machine's camera runs while at least one session uses it. Thread-safe.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/CaptureDevice.h"
#include "platform/graphics/Image.h"

namespace av {

// Frames a second that every camera delivers.
inline constexpr double kFramesPerSecond = 30;

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The picture of frame number `frame`, or nullptr when the camera has none (yet).
  virtual std::shared_ptr<platform::Image> frame(std::int64_t frame) = 0;
  virtual void start() {}
  virtual void stop() {}
};

// A still picture file (decoded at its first use).
std::shared_ptr<FrameSource> makePictureSource(std::string hostPath);
// A folder of picture files, in the order of their names, looped; nullptr when it holds none.
std::shared_ptr<FrameSource> makeFolderSource(const std::string& hostPath);

// A camera of the machine.
struct HostCamera {
  std::string uniqueID;
  std::string name;
  CaptureDevicePosition position = CaptureDevicePosition::Unspecified;  // as the machine tells it
  std::shared_ptr<FrameSource> source;
};
// The machine's cameras (through the window system's media devices, asked on the main thread).
std::vector<HostCamera> hostCameras();

}  // namespace av
