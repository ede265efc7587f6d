#pragma once
// A device whose cameras see pictures of our making, the manual clock, the console captured, and
// an Ostrelid wallpaper driven frame by frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CodePictures.h"
#include "TestSupport.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "wallpapers/Ostrelid/Ostrelid.h"

namespace ostrelid_tests {

// The camera pictures' size: portrait, as a phone's camera delivers them.
inline constexpr int kPictureWidth = 720;
inline constexpr int kPictureHeight = 960;

class OstrelidTest : public ::testing::Test {
 protected:
  ~OstrelidTest() override;

  // The profile's cameras: the back one sees `back`, the front one `front` (none where null).
  void cameras(const std::shared_ptr<platform::Image>& back, const std::shared_ptr<platform::Image>& front = nullptr);
  // A white picture with the codes, each centred on its point.
  static std::shared_ptr<platform::Image> picture(
      const std::vector<std::pair<std::shared_ptr<platform::Image>, platform::Point>>& codes);
  static std::shared_ptr<platform::Image> plain(std::uint32_t argb);

  // initWithFrame: on a phone's screen, the preset {"qr", "cameraPosition"} applied, animating.
  std::shared_ptr<Ostrelid> running(bool qr = true, const char* position = "back");
  // One frame: the session takes its picture, the metadata queue reads it, the main queue handles
  // what it was told.
  void nextFrame(const Ostrelid& wallpaper);
  // Hands a sample of 2 g to the motion managers and lets their queue and the main queue run.
  void shake();

  // The alert on top, or nullptr.
  static std::shared_ptr<ui::AlertView> alert() { return ui::AlertView::visibleAlert(); }
  // The position of the camera the session uses now.
  static av::CaptureDevicePosition cameraInUse(const Ostrelid& wallpaper);

  platform::dispatch::ManualClock clock_;
  testing_support::TemporaryDeviceRoot root_;
  testing_support::ConsoleCapture console_;
};

}  // namespace ostrelid_tests
