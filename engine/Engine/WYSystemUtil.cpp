// WYSystemUtil: archived settings and device services. Files and folders: WYSystemUtil+Files.cpp.
#include "engine/Engine/WYSystemUtil.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/crypto/Crypto.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"

namespace {

// Strips only trailing whitespace, so the newline that ends a kernel file such as
// "/proc/<pid>/comm" or an interface's "address" is dropped while leading spaces stay.
std::string trimmedLine(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

std::optional<std::string> readText(const std::string& path) {
  // Returns nullopt when the file cannot be read; the text is read within the platform's file
  // limit and then trimmed at the end.
  auto text = platform::fs::readTextFile(path, platform::fs::kFileLimit);
  if (!text) return std::nullopt;
  return trimmedLine(std::move(*text));
}

// "aa:bb:cc:dd:ee:ff" to six bytes.
std::optional<std::array<std::uint8_t, 6>> parseHardwareAddress(const std::string& text) {
  std::array<std::uint8_t, 6> bytes{};
  unsigned values[6];
  char rest = 0;
  // The trailing %c catches anything after the sixth byte: "aa:bb:cc:dd:ee:ff" converts six
  // fields, while "aa:bb:cc:dd:ee:ff:00" converts seven and is refused, as is any text with fewer
  // fields.
  if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &values[0], &values[1], &values[2], &values[3],
                  &values[4], &values[5], &rest) != 6)
    return std::nullopt;
  // Each %2x reads at most two hex digits, so every value fits the byte cast unchanged.
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<std::uint8_t>(values[i]);
  return bytes;
}

// The address of "en0": the host interface of that name, else the first other than the loopback.
std::optional<std::array<std::uint8_t, 6>> en0Address() {
  const std::string net = "/sys/class/net";
  // The interface named en0 is taken as read, even when its address is all zeros.
  if (auto text = readText(net + "/en0/address"))
    if (auto bytes = parseHardwareAddress(*text)) return bytes;
  if (auto names = platform::fs::contentsOfDirectory(net)) {
    for (const auto& name : *names) {
      // The loopback is skipped by name; every other interface must have a readable, parseable and
      // non-zero address, so an entry reading 00:00:00:00:00:00 falls through to the next name.
      if (name == "lo") continue;
      auto text = readText(net + "/" + name + "/address");
      if (!text) continue;
      auto bytes = parseHardwareAddress(*text);
      if (bytes && std::any_of(bytes->begin(), bytes->end(), [](std::uint8_t b) { return b != 0; })) return bytes;
    }
  }
  // The line is flushed at once so it reaches standard output even when output is buffered.
  std::printf("Error: cannot read the hardware address of en0\n");
  std::fflush(stdout);
  return std::nullopt;
}

}  // namespace

bool WYSystemUtil::fileExist(const std::string& path) {
  bool isDirectory = false;
  // True only for an existing path that the file manager does not report as a folder.
  return platform::fs::fileExists(path, &isDirectory) && !isDirectory;
}

// --- Archived settings -------------------------------------------------------------------------

void WYSystemUtil::saveObject(const platform::Value& object, std::string_view key) {
  // The value is stored as binary property-list bytes inside a data value, and getObjectForKey
  // reverses this, so the two methods must stay paired.
  saveDictData(platform::Value(object.toBinaryPlist()), key);
}

std::optional<platform::Value> WYSystemUtil::getObjectForKey(std::string_view key) {
  // An absent key gives nullopt before anything is read; a key stored through saveDictData with a
  // non-data value gives nullopt at the data check.
  if (!isKeyExistInNSUserDefaults(key)) return std::nullopt;
  const platform::Value stored = platform::UserDefaults::standard().objectForKey(key);
  const platform::Data* data = stored.data();
  if (!data) return std::nullopt;
  return platform::Value::fromPlist(*data);
}

void WYSystemUtil::saveArrayObject(const platform::Value& object, std::string_view key) {
  platform::Array array;
  // This is a read-modify-write: a missing key, or a stored value that is not an array, starts a
  // new array, so a key holding an archived number ends up holding only the new object.
  if (auto stored = getObjectForKey(key))
    if (const platform::Array* existing = stored->array()) array = *existing;
  array.push_back(object);
  saveObject(platform::Value(std::move(array)), key);
}

void WYSystemUtil::saveDictData(const platform::Value& data, std::string_view key) {
  auto& defaults = platform::UserDefaults::standard();
  defaults.setObject(key, data);
  // synchronize writes the defaults out at once.
  defaults.synchronize();
}

void WYSystemUtil::removeDictKey(std::string_view key) {
  auto& defaults = platform::UserDefaults::standard();
  defaults.removeObjectForKey(key);
  defaults.synchronize();
}

bool WYSystemUtil::isKeyExistInNSUserDefaults(std::string_view key) {
  return platform::UserDefaults::standard().dictionaryRepresentation().contains(key);
}

// --- Device --------------------------------------------------------------------------------------

bool WYSystemUtil::isJailBreak() {
  // Each marker path is resolved under the device root before the check, and finding any one of
  // them answers true.
  for (const char* trace : {"/Applications/Cydia.app", "/bin/bash", "/private/var/lib/apt"})
    if (platform::fs::fileExists(platform::DevicePath::resolve(trace))) return true;
  return false;
}

std::optional<std::vector<platform::Dictionary>> WYSystemUtil::runningProcesses() {
  DIR* proc = opendir("/proc");
  if (!proc) return std::nullopt;
  std::vector<long> pids;
  while (const dirent* entry = readdir(proc)) {
    const std::string_view name = entry->d_name;
    // Only all-digit names are process folders, so names like "self" are skipped; the empty check
    // matters because all_of accepts "".
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    pids.push_back(std::strtol(entry->d_name, nullptr, 10));
  }
  closedir(proc);
  // An empty listing is reported as nullopt, just like an unreadable /proc.
  if (pids.empty()) return std::nullopt;
  // Sorted in descending order, so pid 812 comes before pid 1.
  std::sort(pids.begin(), pids.end(), std::greater<>());

  std::vector<platform::Dictionary> processes;
  for (long pid : pids) {
    const std::string id = std::to_string(pid);
    auto name = readText("/proc/" + id + "/comm");
    if (!name) continue;  // ended meanwhile
    processes.push_back(platform::Dictionary{{"ProcessID", platform::Value(id)}, {"ProcessName", platform::Value(*name)}});
  }
  return processes;
}

std::string WYSystemUtil::getLanguageStr() {
  const platform::Value languages = platform::UserDefaults::standard().objectForKey("AppleLanguages");
  // When the first entry is not a string, preferred is null, the log shows "(null)" and the answer
  // is "en"; only the exact texts match, so "zh-Hans-CN" also gives "en".
  const std::string* preferred = languages.at(0).string();
  platform::logf("Preferred Language:%s", preferred ? preferred->c_str() : "(null)");
  if (preferred && (*preferred == "zh-Hans" || *preferred == "zh-Hant")) return "cn";
  return "en";
}

std::string WYSystemUtil::GetGUID() {
  platform::crypto::Bytes bytes = platform::crypto::randomBytes(16);
  // Resizing guarantees sixteen bytes for the indexing below.
  bytes.resize(16);
  // Example: 0xA7 becomes 0x47, so the third group always starts with 4.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  // Example: 0xF3 becomes 0xB3, so the fourth group starts with 8, 9, A or B.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 groups: 32 digits plus 4 hyphens.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

std::string WYSystemUtil::GetGUIDEx() {
  std::string text = GetGUID();
  // Removing the four hyphens leaves the 32 hex digits.
  std::erase(text, '-');
  return text;
}

std::optional<std::string> WYSystemUtil::macaddress() {
  // Each call reads the address afresh, with the same fallback and the same error line.
  auto bytes = en0Address();
  if (!bytes) return std::nullopt;
  const auto& b = *bytes;
  // %02X pads each byte to two upper-case digits, so 0x0A prints as "0A".
  return platform::format("%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
}

std::optional<std::string> WYSystemUtil::macaddressWithColon() {
  auto bytes = en0Address();
  if (!bytes) return std::nullopt;
  const auto& b = *bytes;
  return platform::format("%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
}

bool WYSystemUtil::isAdvertisingTrackingEnabled() {
  return platform::DeviceProfile::current().advertisingTrackingEnabled;
}

void WYSystemUtil::showAlertViewWithAlertString(const std::string& text) { showAlertViewWithAlertTitle("", text); }

void WYSystemUtil::showAlertViewWithAlertTitle(const std::string& title, const std::string& text) {
  auto alert = std::make_shared<ui::AlertView>(title, text, nullptr, "确  定", std::vector<std::string>{});
  alert->show();
}
