#pragma once
// Cameras. The device's cameras come from the device profile's "Cameras" entry, or, when the
// profile has none, from the machine's own cameras:
//
//   Cameras   dictionary   one entry per camera position, "Back" and "Front"; a position without
//                          an entry has no camera, so {} is a device without any camera. Each value
//                          is a string:
//                            a device path of a picture (PNG or JPEG): the camera sees that still;
//                            a device path of a folder of pictures: the camera sees them in the
//                              order of their names, looped, at 30 frames a second;
//                            "Host": a camera of the machine (one facing that way, else the first
//                              one not taken by the other position), through Qt Multimedia.
//                          A value that names nothing usable is logged and leaves no camera there.
//
// Pictures are delivered as they are, upright: a portrait screen wants portrait pictures (for
// example 720 x 1280 pixels). Without the entry every camera of the machine is listed (at most one
// per position; asked on the main thread); a machine without cameras gives a device without
// cameras. The list is made once per device profile and
// the same device objects are returned until the profile changes. Devices are listed back camera
// first. Thread-safe.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace av {

// The media types (the values of the platform's constants).
inline constexpr const char* MediaTypeVideo = "vide";
inline constexpr const char* MediaTypeAudio = "soun";

// Where a camera faces, with the platform's values.
enum class CaptureDevicePosition : int { Unspecified = 0, Back = 1, Front = 2 };

class FrameSource;

class CaptureDevice {
 public:
  // The default device for a media type: the back camera, else the first camera; nullptr when the
  // device has no camera (and always for any type but video).
  static std::shared_ptr<CaptureDevice> defaultDeviceWithMediaType(std::string_view mediaType);
  // Every device for a media type, back camera first.
  static std::vector<std::shared_ptr<CaptureDevice>> devicesWithMediaType(std::string_view mediaType);

  CaptureDevice(std::string uniqueID, std::string localizedName, CaptureDevicePosition position,
                std::shared_ptr<FrameSource> source);
  CaptureDevice(const CaptureDevice&) = delete;
  CaptureDevice& operator=(const CaptureDevice&) = delete;

  const std::string& uniqueID() const { return uniqueID_; }
  const std::string& localizedName() const { return localizedName_; }
  CaptureDevicePosition position() const { return position_; }
  bool hasMediaType(std::string_view mediaType) const { return mediaType == MediaTypeVideo; }

  // Where the pictures come from (the platform's own use).
  const std::shared_ptr<FrameSource>& frameSource() const { return source_; }

 private:
  std::string uniqueID_;
  std::string localizedName_;
  CaptureDevicePosition position_;
  std::shared_ptr<FrameSource> source_;
};

}  // namespace av
