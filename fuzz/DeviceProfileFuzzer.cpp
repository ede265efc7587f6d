// The device profile (<root>/device.plist) as every program of the device reads it: the file
// through DeviceProfile::read and DeviceProfile::load. The first byte chooses the input's form: even,
// the rest is the file as it is (a property list, XML or binary, or anything else); odd, the rest
// builds a profile dictionary of the known keys with values of any type and any number (NaN, the
// infinities, huge and negative ones), written as XML or binary. A profile that reads has screen
// numbers every screen can be sized from; one that does not gives a reason, and load gives the
// defaults.

#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Value.h"

namespace {

constexpr const char* kKeys[] = {"ScreenWidth",      "ScreenHeight",          "ScreenScale",
                                 "HardwareModel",    "SystemName",            "SystemVersion",
                                 "VendorIdentifier", "AdvertisingIdentifier", "AdvertisingTrackingEnabled",
                                 "Display",          "Cameras"};
constexpr std::size_t kMaxEntries = 12;
constexpr std::size_t kMaxText = 40;

platform::Value anyValue(fuzz::ByteReader& in) {
  switch (in.byte() % 6) {
    case 0: return in.anyDouble();
    case 1: {
      std::uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) bits = bits << 8 | in.byte();
      return static_cast<std::int64_t>(bits);
    }
    case 2: return in.text(kMaxText);
    case 3: return (in.byte() & 1) != 0;
    case 4: return platform::Array{in.anyDouble()};
    default: return static_cast<double>(static_cast<std::int8_t>(in.byte()));  // small numbers, near the limits
  }
}

// A dictionary of the input's keys and values.
platform::Data builtProfile(fuzz::ByteReader& in) {
  const bool binary = (in.byte() & 1) != 0;
  platform::Dictionary profile;
  const std::size_t count = in.byte() % (kMaxEntries + 1);
  for (std::size_t i = 0; i < count && !in.atEnd(); ++i) {
    const std::uint8_t pick = in.byte();
    const std::string key = pick < std::size(kKeys) ? kKeys[pick] : in.text(kMaxText);
    profile.set(key, anyValue(in));
  }
  const platform::Value value(std::move(profile));
  return binary ? value.toBinaryPlist() : value.toXmlPlist();
}

bool within(double value, double least, double most) { return std::isfinite(value) && value >= least && value <= most; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  platform::Data file;
  if ((data[0] & 1) == 0) {
    file.assign(data + 1, data + size);
  } else {
    fuzz::ByteReader in(data + 1, size - 1);
    file = builtProfile(in);
  }
  const std::string path = fuzz::scratchFolder() + "/device.plist";
  fuzz::writeFile(path, file);

  std::string error;
  const auto profile = platform::DeviceProfile::read(path, &error);
  const platform::DeviceProfile loaded = platform::DeviceProfile::load(path);
  if (!profile) {
    if (error.empty()) fuzz::fail("a profile refused gives no reason");
    if (loaded.fromFile || loaded.screenWidth != 320 || loaded.screenHeight != 568 || loaded.screenScale != 2)
      fuzz::fail("a profile refused does not give the defaults: " + error);
    return 0;
  }
  if (!profile->fromFile) fuzz::fail("a profile read does not say it comes from the file");
  if (!within(profile->screenWidth, 100, 2048) || !within(profile->screenHeight, 100, 2048) ||
      !within(profile->screenScale, 1, 3)) {
    fuzz::fail("a profile read has a screen no frame can be drawn for");
  }
  if (platform::DeviceProfile::refusedEntry(profile->raw)) fuzz::fail("a profile read has an entry to refuse");
  if (loaded.screenWidth != profile->screenWidth || loaded.screenHeight != profile->screenHeight ||
      loaded.screenScale != profile->screenScale || loaded.hardwareModel != profile->hardwareModel) {
    fuzz::fail("load and read disagree on a profile that reads");
  }
  return 0;
}
