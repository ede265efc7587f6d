// WYSystemUtil: the device parameters that requests to the catalogue server carry.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/Engine/WYEncode.h"
#include "engine/Engine/WYNetWorkStatus.h"
#include "engine/Engine/WYSystemUtil.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

namespace {

// getHttpHeaders writes both into user defaults on every call and then reads them back.
constexpr const char* kCustomID = "7001";
constexpr const char* kVersionID = "1.1.0";

// Whether the system version is below 6.0, where neither identifier exists (number by number).
bool beforeIdentifiers() {
  const std::string version = ui::Device::current().systemVersion();
  // strtol reads only the leading major number: "5.1.1" gives 5 and "10.0" gives 10, so 10 is
  // never taken as below 6. A version with no leading digits reads as 0.
  return std::strtol(version.c_str(), nullptr, 10) < 6;
}

int caseInsensitiveCompare(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one key is a prefix of the other, the shorter key sorts first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

std::optional<std::string> WYSystemUtil::advertisingIdentifier() {
  // Below 6.0 this is an empty string, not nullopt, so getHttpHeaders still sends an empty idfa.
  if (beforeIdentifiers()) return std::string();
  return platform::DeviceProfile::current().advertisingIdentifier;
}

std::optional<std::string> WYSystemUtil::identifierForVendor() {
  if (beforeIdentifiers()) return std::string();
  return ui::Device::current().identifierForVendor();
}

std::string WYSystemUtil::stringFromDictionary(const platform::Dictionary& dictionary) {
  std::vector<std::string> keys = dictionary.keys();
  // Keys are sorted without regard to case, and stable_sort keeps keys that differ only in case in
  // the order keys() gave them. Only the values are percent-encoded; for example, {"b": "x y",
  // "A": "1"} gives "A=1&b=x%20y".
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::string& a, const std::string& b) { return caseInsensitiveCompare(a, b) < 0; });
  std::string query;
  for (const auto& key : keys) {
    if (!query.empty()) query += '&';
    query += platform::format("%s=%s", key.c_str(),
                              WYEncode::URLEncodedString(dictionary.find(key)->stringOr()).c_str());
  }
  return query;
}

platform::Dictionary WYSystemUtil::getHttpHeaders() {
  const ui::Device& device = ui::Device::current();
  const std::string model = device.hardwareModel();
  const ui::Screen& screen = ui::Screen::main();
  const double scale = screen.scale();
  // The size is in pixels: 320x480 points at scale 2 gives "{640}*{960}", braces included.
  const std::string size = platform::format("{%d}*{%d}", static_cast<int>(screen.bounds().width() * scale),
                                            static_cast<int>(screen.bounds().height() * scale));
  const std::string system = device.systemName() + device.systemVersion();

  auto& defaults = platform::UserDefaults::standard();
  // Because these are written just before they are read, custom and version below come back as the
  // two constants.
  defaults.setObject("customID", kCustomID);
  defaults.setObject("versionID", kVersionID);

  const std::optional<std::string> idfa = advertisingIdentifier();
  const std::optional<std::string> idfv = identifierForVendor();
  const std::string custom = defaults.stringForKey("customID");
  const std::string version = defaults.stringForKey("versionID");
  // Asking for the shared instance starts network watching on first use; until a status is read it
  // is none, which is sent as "other".
  const bool wifi = WYNetWorkStatus::sharedNetWorkStatusSingleton()->statusType() == WYNetWorkStatusTypeWiFi;

  platform::Dictionary parameters;
  parameters.set("cu", custom);
  parameters.set("mo", model);
  parameters.set("sc", size);
  parameters.set("ve", version);
  parameters.set("sy", system);
  parameters.set("ag", "appstore");
  parameters.set("am", wifi ? "wifi" : "other");
  // Each identifier is sent only when it has a value; below 6.0 it is sent as an empty string.
  if (idfa) parameters.set("idfa", *idfa);
  if (idfv) parameters.set("idfv", *idfv);
  return parameters;
}
