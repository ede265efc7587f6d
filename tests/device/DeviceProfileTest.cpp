/*
 * Checks DeviceProfile, the emulated device's description read from a property list: model, system
 * name and version, screen size and scale, identifiers and tracking flag, with every entry also
 * kept in raw. load(path) falls back to a default profile and prints one console line naming the
 * file and reason when the file is unusable. read(path, &error) instead refuses and fills error.
 * current() serves device.plist under the device root and caches it until reload(). Each test
 * builds its own TemporaryDeviceRoot, so current() starts from that root's file.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"

namespace {

using platform::DeviceProfile;

// Every fallback in these tests is checked against this one set. The default model is the kernel's
// machine name rather than a fixed string, so the expected value differs from host to host.
void expectDefaults(const DeviceProfile& profile) {
  EXPECT_EQ(profile.hardwareModel, DeviceProfile::kernelMachine());
  EXPECT_EQ(profile.systemName, "iPhone OS");
  EXPECT_EQ(profile.systemVersion, "7.1");
  EXPECT_EQ(profile.screenWidth, 320);
  EXPECT_EQ(profile.screenHeight, 568);
  EXPECT_EQ(profile.screenScale, 2);
  EXPECT_FALSE(profile.vendorIdentifier);
  EXPECT_FALSE(profile.advertisingIdentifier);
  EXPECT_TRUE(profile.advertisingTrackingEnabled);
  EXPECT_FALSE(profile.fromFile);
  EXPECT_TRUE(profile.raw.empty());
}

// kernelMachine must equal uname's machine field, the same value the defaults use as the model.
TEST(DeviceProfileTest, KernelMachineIsTheUnameMachine) {
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_EQ(DeviceProfile::kernelMachine(), names.machine);
  EXPECT_FALSE(DeviceProfile::kernelMachine().empty());
}

// A missing file falls back silently. Text that is not a property list, or a list whose top level
// is not a dictionary, falls back with one line quoting the reason.
TEST(DeviceProfileTest, MissingOrUnusableFilesGiveTheDefaults) {
  testing_support::TemporaryDeviceRoot root;
  const struct {
    const char* name;
    const char* contents;  // nullptr: no file
    const char* why;       // in the console line; nullptr: no line
  } cases[] = {
      {"missing.plist", nullptr, nullptr},
      {"garbage.plist", "this is not a property list", "not a property list"},
      {"array.plist",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array><string>x</string>"
       "</array></plist>",
       "a property list, but no dictionary"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = root.path() + "/" + c.name;
    // A null contents pointer writes nothing, which makes the missing-file case.
    if (c.contents) testing_support::writeFile(path, c.contents);
    // Capture starts after the file is written, so only what load prints is compared.
    testing_support::ConsoleCapture console;
    expectDefaults(DeviceProfile::load(path));
    if (c.why == nullptr) {
      EXPECT_TRUE(console.lines().empty());
    } else {
      EXPECT_EQ(console.lines(), std::vector<std::string>{"Device profile " + path + " cannot be used (" + c.why +
                                                          "): running with the default profile and this "
                                                          "machine's model \"" + DeviceProfile::kernelMachine() + "\""});
    }
  }
  expectDefaults(DeviceProfile::current());  // the fresh root has no device.plist
}

// A profile that is no regular file is refused unread: it neither holds the program up (a FIFO
// would in open()) nor fills the memory (a link to /dev/zero would).
TEST(DeviceProfileTest, WhatIsNoRegularFileGivesTheDefaultsWithOneLine) {
  testing_support::TemporaryDeviceRoot root;
  const std::string path = root.path() + "/device.plist";
  // notFiles is given the property-list size limit and its written form; each case it returns
  // carries the reason the console line must quote.
  for (const auto& c : testing_support::notFiles(platform::fs::kPropertyListLimit, "4 MiB")) {
    SCOPED_TRACE(c.what);
    c.make(path);
    testing_support::ConsoleCapture console;
    // The check fails with "it waited" when endsWithin reports that load did not end within its
    // limit of 5.
    EXPECT_TRUE(testing_support::endsWithin(
        5, [&] { expectDefaults(DeviceProfile::load(path)); }, path))
        << "it waited";
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Device profile " + path + " cannot be used (" + c.reason +
                                                        "): running with the default profile and this machine's "
                                                        "model \"" +
                                                        DeviceProfile::kernelMachine() + "\""});
  }
}

// Screen sizes may be reals or integers. DisplayRefresh is no known entry, so it survives only in
// raw; raw then holds all 10 entries, the nine known ones plus this one.
TEST(DeviceProfileTest, ReadsEveryEntryOfAFullProfile) {
  testing_support::TemporaryDeviceRoot root;
  root.writeProfile({{"HardwareModel", "iPad4,1"},
                     {"SystemName", "iOS"},
                     {"SystemVersion", "7.0.4"},
                     {"ScreenWidth", 768.0},
                     {"ScreenHeight", 1024},  // an integer serves as well as a real
                     {"ScreenScale", 1.0},
                     {"VendorIdentifier", "8E2B5A51-1B1C-4F36-9D0A-1C1F0E5A7B11"},
                     {"AdvertisingIdentifier", "00000000-1111-2222-3333-444444444444"},
                     {"AdvertisingTrackingEnabled", false},
                     {"DisplayRefresh", 60}});
  const DeviceProfile& profile = DeviceProfile::current();
  EXPECT_TRUE(profile.fromFile);
  EXPECT_EQ(profile.hardwareModel, "iPad4,1");
  EXPECT_EQ(profile.systemName, "iOS");
  EXPECT_EQ(profile.systemVersion, "7.0.4");
  EXPECT_EQ(profile.screenWidth, 768);
  EXPECT_EQ(profile.screenHeight, 1024);
  EXPECT_EQ(profile.screenScale, 1);
  EXPECT_EQ(profile.vendorIdentifier, "8E2B5A51-1B1C-4F36-9D0A-1C1F0E5A7B11");
  EXPECT_EQ(profile.advertisingIdentifier, "00000000-1111-2222-3333-444444444444");
  EXPECT_FALSE(profile.advertisingTrackingEnabled);
  EXPECT_EQ(platform::Value(profile.raw)["DisplayRefresh"].integerOr(), 60);
  EXPECT_EQ(profile.raw.size(), 10u);
}

// Only SystemVersion is given, yet fromFile is true while every other field keeps its default.
TEST(DeviceProfileTest, AbsentEntriesKeepTheirDefaults) {
  testing_support::TemporaryDeviceRoot root;
  root.writeProfile({{"SystemVersion", "7.0"}});
  const DeviceProfile& profile = DeviceProfile::current();
  EXPECT_TRUE(profile.fromFile);
  EXPECT_EQ(profile.systemVersion, "7.0");
  EXPECT_EQ(profile.hardwareModel, DeviceProfile::kernelMachine());
  EXPECT_EQ(profile.systemName, "iPhone OS");
  EXPECT_EQ(profile.screenWidth, 320);
  EXPECT_FALSE(profile.vendorIdentifier);
  EXPECT_TRUE(profile.advertisingTrackingEnabled);
}

TEST(DeviceProfileTest, CurrentIsCachedUntilReload) {
  testing_support::TemporaryDeviceRoot root;
  root.writeProfile({{"HardwareModel", "iPhone4,1"}});
  const DeviceProfile& before = DeviceProfile::current();
  ASSERT_EQ(before.hardwareModel, "iPhone4,1");

  // Written straight to the file rather than through writeProfile, so the cached profile is not
  // refreshed until reload().
  ASSERT_TRUE(platform::Value(platform::Dictionary{{"HardwareModel", "iPhone6,1"}})
                  .writeToFile(root.path() + "/device.plist"));
  EXPECT_EQ(DeviceProfile::current().hardwareModel, "iPhone4,1");
  DeviceProfile::reload();
  EXPECT_EQ(DeviceProfile::current().hardwareModel, "iPhone6,1");
  // A reference handed out earlier stays readable.
  EXPECT_EQ(before.hardwareModel, "iPhone4,1");
}

// A screen number that is not finite or lies outside its range, or an entry of the wrong type, makes
// the whole profile unusable: read() refuses it naming the key, load() and current() give the
// defaults with one line naming the file and the key. Binary lists carry every double as it is.
TEST(DeviceProfileTest, ValuesOutOfRangeGiveTheDefaultsWithALineNamingTheFileAndTheKey) {
  testing_support::TemporaryDeviceRoot root;
  // A usable profile. Each case changes one key of it, so the refusal can only come from that key.
  const platform::Dictionary phone{{"HardwareModel", "iPhone6,1"}, {"ScreenWidth", 320.0}, {"ScreenHeight", 568.0},
                                   {"ScreenScale", 2.0}};
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* key;
    platform::Value value;
    const char* why;
  } cases[] = {
      {"ScreenHeight", inf, "\"ScreenHeight\" is inf, not a number of points from 100 to 2048"},
      {"ScreenHeight", -inf, "\"ScreenHeight\" is -inf, not a number of points from 100 to 2048"},
      {"ScreenHeight", 1e300, "\"ScreenHeight\" is 1e+300, not a number of points from 100 to 2048"},
      {"ScreenHeight", -1e300, "\"ScreenHeight\" is -1e+300, not a number of points from 100 to 2048"},
      {"ScreenWidth", 99.5, "\"ScreenWidth\" is 99.5, not a number of points from 100 to 2048"},
      {"ScreenWidth", 4096, "\"ScreenWidth\" is 4096, not a number of points from 100 to 2048"},
      {"ScreenScale", 0.0, "\"ScreenScale\" is 0, not a scale from 1 to 3"},
      {"ScreenScale", -2.0, "\"ScreenScale\" is -2, not a scale from 1 to 3"},
      {"ScreenScale", std::nan(""), "\"ScreenScale\" is NaN, not a scale from 1 to 3"},
      {"ScreenScale", 3.5, "\"ScreenScale\" is 3.5, not a scale from 1 to 3"},
      {"ScreenWidth", "wide", "\"ScreenWidth\" is not a number"},
      {"HardwareModel", 6, "\"HardwareModel\" is not a string"},
      {"AdvertisingTrackingEnabled", "yes", "\"AdvertisingTrackingEnabled\" is not a boolean"},
  };
  const std::string path = root.path() + "/device.plist";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    platform::Dictionary profile = phone;
    profile.set(c.key, c.value);
    ASSERT_TRUE(platform::fs::writeFile(path, platform::Value(profile).toBinaryPlist()));
    std::string error;
    // read's error text is exactly the reason that the console line quotes in parentheses.
    EXPECT_FALSE(DeviceProfile::read(path, &error));
    EXPECT_EQ(error, c.why);
    testing_support::ConsoleCapture console;
    // Needed because current() still holds the profile cached from the previous case.
    DeviceProfile::reload();
    expectDefaults(DeviceProfile::current());
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Device profile " + path + " cannot be used (" + c.why +
                                                        "): running with the default profile and this "
                                                        "machine's model \"" + DeviceProfile::kernelMachine() + "\""});
  }
}

// As a user writes the file by hand, in XML: the non-finite numbers are refused the same way.
TEST(DeviceProfileTest, NonFiniteNumbersWrittenInXMLAreRefused) {
  testing_support::TemporaryDeviceRoot root;
  const std::string path = root.path() + "/device.plist";
  // 1e300 is finite but far out of range. Here only the error's mention of the key is checked, not
  // its wording.
  for (const char* number : {"inf", "-inf", "nan", "1e300"}) {
    SCOPED_TRACE(number);
    testing_support::writeFile(path, std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                                 "<key>ScreenHeight</key><real>") + number + "</real></dict></plist>");
    std::string error;
    EXPECT_FALSE(DeviceProfile::read(path, &error));
    EXPECT_NE(error.find("ScreenHeight"), std::string::npos) << error;
  }
}

// Both ends of each range are inclusive. The two tuples swap the ends between width and height,
// and scale takes 1 and then 3.
TEST(DeviceProfileTest, TheEndsOfEachRangeAreKept) {
  testing_support::TemporaryDeviceRoot root;
  for (const auto& [width, height, scale] : {std::tuple{100.0, 2048.0, 1.0}, std::tuple{2048.0, 100.0, 3.0}}) {
    // current() sees each newly written file without a reload call, unlike the direct write in
    // CurrentIsCachedUntilReload.
    root.writeProfile({{"ScreenWidth", width}, {"ScreenHeight", height}, {"ScreenScale", scale}});
    const DeviceProfile& profile = DeviceProfile::current();
    EXPECT_TRUE(profile.fromFile);
    EXPECT_EQ(profile.screenWidth, width);
    EXPECT_EQ(profile.screenHeight, height);
    EXPECT_EQ(profile.screenScale, scale);
  }
}

}  // namespace
