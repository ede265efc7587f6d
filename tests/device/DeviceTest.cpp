/*
 * Checks ui::Device, which answers from the current device profile: model() turns the hardware
 * model into a family name, and the other accessors pass profile entries through.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "platform/ui/Device.h"

namespace {

// The family comes from the model's leading name, compared with case mattering. Anything
// unrecognised, including a lowercase name or a host machine name, is reported as "iPhone
// Simulator".
TEST(DeviceTest, ModelNamesTheFamilyOfTheHardwareModel) {
  testing_support::TemporaryDeviceRoot root;
  const struct {
    const char* hardwareModel;
    const char* model;
  } cases[] = {
      {"iPhone6,1", "iPhone"},      {"iPhone3,1", "iPhone"},         {"iPad2,5", "iPad"},
      {"iPad4,1", "iPad"},          {"iPod5,1", "iPod touch"},       {"x86_64", "iPhone Simulator"},
      {"iphone6,1", "iPhone Simulator"},  // the comparison minds case
      {"AppleTV2,1", "iPhone Simulator"},
  };
  for (const auto& c : cases) {
    root.writeProfile({{"HardwareModel", c.hardwareModel}});
    EXPECT_EQ(ui::Device::current().hardwareModel(), c.hardwareModel);
    EXPECT_EQ(ui::Device::current().model(), c.model) << c.hardwareModel;
  }
}

TEST(DeviceTest, AnswersFromTheCurrentProfile) {
  testing_support::TemporaryDeviceRoot root;
  root.writeProfile({{"HardwareModel", "iPhone5,2"},
                     {"SystemName", "iPhone OS"},
                     {"SystemVersion", "7.0.6"},
                     {"VendorIdentifier", "6F9619FF-8B86-D011-B42D-00C04FC964FF"}});
  const ui::Device& device = ui::Device::current();
  EXPECT_EQ(device.hardwareModel(), "iPhone5,2");
  EXPECT_EQ(device.systemName(), "iPhone OS");
  EXPECT_EQ(device.systemVersion(), "7.0.6");
  EXPECT_EQ(device.identifierForVendor(), "6F9619FF-8B86-D011-B42D-00C04FC964FF");

  // The same device reference now answers from the newly written profile. That profile has no
  // VendorIdentifier, so the identifier is gone.
  root.writeProfile({{"SystemVersion", "7.1.2"}});
  EXPECT_EQ(device.systemVersion(), "7.1.2");
  EXPECT_EQ(device.identifierForVendor(), std::nullopt);
}

}  // namespace
