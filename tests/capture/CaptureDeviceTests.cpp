// Cameras from the device profile.

#include "CaptureFixture.h"

namespace capture_tests {
namespace {

using av::CaptureDevice;
using av::CaptureDevicePosition;

class CaptureDeviceTest : public CaptureTest {
 protected:
  // Lists the positions in the order devicesWithMediaType returns the devices, so tests check both
  // count and order.
  static std::vector<CaptureDevicePosition> positions() {
    std::vector<CaptureDevicePosition> list;
    for (const auto& device : CaptureDevice::devicesWithMediaType(av::MediaTypeVideo)) list.push_back(device->position());
    return list;
  }
};

TEST_F(CaptureDeviceTest, ThePictureAndTheFolderOfTheProfileAreTheTwoCameras) {
  // The front camera is a folder whose one file, a.jpg.png, counts as a picture; the back camera
  // names a single picture file.
  writePicture("/var/mobile/Media/Front/a.jpg.png", *plain(4, 4, 0xff00ff00));
  setCameras({{"Front", "/var/mobile/Media/Front"},
              {"Back", writePicture("/var/mobile/Media/back.png", *plain(4, 4, 0xffff0000))}});
  const auto devices = CaptureDevice::devicesWithMediaType(av::MediaTypeVideo);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0]->position(), CaptureDevicePosition::Back);  // back first, whatever the file's order
  EXPECT_EQ(devices[0]->localizedName(), "Back Camera");
  EXPECT_EQ(devices[1]->position(), CaptureDevicePosition::Front);
  EXPECT_NE(devices[0]->uniqueID(), devices[1]->uniqueID());
  EXPECT_TRUE(devices[0]->hasMediaType(av::MediaTypeVideo));
  EXPECT_FALSE(devices[0]->hasMediaType(av::MediaTypeAudio));
  // The default video device is the first in the list, here the back camera.
  EXPECT_EQ(CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo), devices[0]);
  // Comparing vectors of shared pointers compares identity, so a second call with an unchanged
  // profile hands out the same device objects.
  EXPECT_EQ(CaptureDevice::devicesWithMediaType(av::MediaTypeVideo), devices);  // the same objects again
  EXPECT_TRUE(CaptureDevice::devicesWithMediaType(av::MediaTypeAudio).empty());
  EXPECT_EQ(CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeAudio), nullptr);
}

TEST_F(CaptureDeviceTest, AFrontCameraAloneIsTheDefault) {
  setCameras({{"Front", writePicture("/var/mobile/Media/front.png", *plain(4, 4, 0xff0000ff))}});
  EXPECT_EQ(positions(), std::vector<CaptureDevicePosition>{CaptureDevicePosition::Front});
  EXPECT_EQ(CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo)->position(), CaptureDevicePosition::Front);
}

TEST_F(CaptureDeviceTest, EntriesThatNameNothingUsableLeaveNoCameraAndSaySo) {
  // The folder exists but holds only a file whose name is not a picture name, which is the "Empty"
  // case below.
  writePicture("/var/mobile/Media/Empty/readme.txt", *plain(1, 1, 0));
  struct Case {
    platform::Value value;
    const char* message;
  };
  // A missing path, a folder without pictures, a relative path and a non-string value each leave
  // no camera and print their own message.
  const Case cases[] = {
      {"/var/mobile/Media/missing.png", "no picture or folder of pictures at \"/var/mobile/Media/missing.png\""},
      {"/var/mobile/Media/Empty", "no picture or folder of pictures at \"/var/mobile/Media/Empty\""},
      {"relative/back.png", "no picture or folder of pictures at \"relative/back.png\""},
      {42, "Cameras.Back: not a string"},
  };
  for (const Case& c : cases) {
    testing_support::ConsoleCapture console;
    // Each call rewrites the profile, and the next device list follows it.
    setCameras({{"Back", c.value}});
    EXPECT_TRUE(positions().empty());
    EXPECT_TRUE(console.contains(c.message)) << c.message;
  }
  testing_support::ConsoleCapture console;
  // "Cameras" is a string here rather than a dictionary, so no camera entry is read at all.
  root_.writeProfile({{"Cameras", "Back"}});
  EXPECT_TRUE(positions().empty());
  EXPECT_TRUE(console.contains("Cameras: not a dictionary"));
}

TEST_F(CaptureDeviceTest, APictureThatCannotBeReadGivesACameraWithoutPictures) {
  const std::string path = writePicture("/var/mobile/Media/broken.png", *plain(4, 4, 0xffff0000));
  // Overwrites the PNG with text: the path still exists, so a camera is made, but its picture
  // cannot be decoded.
  testing_support::writeFile(root_(path), "not a picture");
  setCameras({{"Back", path}});
  testing_support::ConsoleCapture console;
  auto session = std::make_shared<av::CaptureSession>();
  session->addInput(av::CaptureDeviceInput::deviceInputWithDevice(CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo)));
  session->startRunning();
  // Half a second is 15 frame intervals, yet the unreadable picture is reported only once.
  clock_.advance(0.5);
  EXPECT_EQ(session->newestFrame(), nullptr);
  EXPECT_EQ(console.lines().size(), 1u);  // reported once
  EXPECT_TRUE(console.contains("cannot read the picture"));
}

TEST_F(CaptureDeviceTest, ANewProfileGivesNewDevices) {
  backCameraSees(*plain(4, 4, 0xffff0000));
  const auto before = CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo);
  // An empty "Cameras" dictionary leaves no default video device.
  setCameras({});
  EXPECT_EQ(CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo), nullptr);
  EXPECT_EQ(before->position(), CaptureDevicePosition::Back);  // a device kept by its user stays usable
}

}  // namespace
}  // namespace capture_tests
