#pragma once
// Small services around files, folders, settings and the device, as class methods only.
//
// Paths are host paths; the device's own folders (Documents, Caches, the jailbreak markers) are
// resolved under the device root. Archived settings live in the standard user defaults as the
// binary property list of the value (the keyed archive of the value), stored as data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace ui {
class ScrollView;
}

class WYSystemUtil {
 public:
  WYSystemUtil() = delete;

  // Whether something that is not a folder exists at the path (links followed).
  static bool fileExist(const std::string& path);

  // --- Archived settings ---------------------------------------------------------------------
  // Archives the value and stores the data under the key.
  static void saveObject(const platform::Value& object, std::string_view key);
  // The value archived under the key; nullopt when the key is not in the defaults or its data
  // is no archive.
  static std::optional<platform::Value> getObjectForKey(std::string_view key);
  // Appends the value to the archived array under the key (a new array when there is none).
  static void saveArrayObject(const platform::Value& object, std::string_view key);
  // Stores a value as it stands and writes the defaults.
  static void saveDictData(const platform::Value& data, std::string_view key);
  static void removeDictKey(std::string_view key);
  static bool isKeyExistInNSUserDefaults(std::string_view key);

  // --- Device ----------------------------------------------------------------------------------
  // Whether the device root holds one of the usual traces of a jailbreak.
  static bool isJailBreak();
  // The running processes, each with "ProcessID" (decimal text) and "ProcessName" (the command
  // name), the highest process id first; nullopt when the process table cannot be read.
  static std::optional<std::vector<platform::Dictionary>> runningProcesses();
  // "cn" when the preferred language ("AppleLanguages", first entry) is "zh-Hans" or "zh-Hant",
  // else "en"; logs the preferred language.
  static std::string getLanguageStr();
  // A new random UUID as 36 upper-case characters with hyphens, or 32 without.
  static std::string GetGUID();
  static std::string GetGUIDEx();
  // The hardware address of the device's "en0" (the host's "en0" when it has one, else its first
  // interface other than the loopback, by name, with a non-zero address) as 12 upper-case
  // hexadecimal digits, or with ":" between the bytes; nullopt, with a line on standard output,
  // when none can be read.
  static std::optional<std::string> macaddress();
  static std::optional<std::string> macaddressWithColon();
  static bool isAdvertisingTrackingEnabled();

  // --- Device parameters of the catalogue requests (WYSystemUtil+Parameters.cpp) ------------------
  // The advertising identifier: "" where the system has no advertising identifiers (versions
  // before 6.0); otherwise the device's, nullopt when it supplies none.
  static std::optional<std::string> advertisingIdentifier();
  // The vendor identifier: "" where the device has no vendor identifiers (before 6.0); otherwise
  // the device's, nullopt when it supplies none.
  static std::optional<std::string> identifierForVendor();
  // The query text of a dictionary of strings: the keys sorted without regard to case, each pair
  // written "key=value" with the key as it is and the value's URLEncodedString, pairs joined by
  // "&". An empty dictionary gives "".
  static std::string stringFromDictionary(const platform::Dictionary& dictionary);
  // The device parameters: "cu" (customID), "mo" (hardware model), "sc" (screen pixels,
  // "{w}*{h}"), "ve" (versionID), "sy" (system name and version), "ag" ("appstore"), "am" ("wifi"
  // on Wi-Fi, else "other"), "idfa", "idfv"; an identifier the device does not supply is left out.
  // Writes customID "7001" and versionID "1.1.0" into the standard user defaults first.
  static platform::Dictionary getHttpHeaders();

  // --- Folders -------------------------------------------------------------------------------
  // Creates the folder with its intermediate folders unless a folder is there.
  static void createFolder(const std::string& path);
  static void checkDirectoryPath(const std::string& path);
  // The device's Documents and Caches folders.
  static std::string getDocumentDirectory();
  static std::string getCacheDirectory();
  // The named sub-folder of Documents or Caches, created (without intermediate folders) unless a
  // folder is there.
  static std::string getDirectoryInDocumentWithName(std::string_view name);
  static std::string getDirectoryInCacheWithName(std::string_view name);
  // The Documents form, except on system "5.0.0", where the Caches form stands.
  static std::string getDirectoryWithName(std::string_view name);
  // Marks an existing item as excluded from backup ("5.0.1": the attribute
  // "user.com.apple.MobileBackup" = 1; 5.1 and later: "user.NSURLIsExcludedFromBackupKey" = "1",
  // our stand-in for the resource value). True when done or nothing was to be done; false when
  // the item does not exist or the attribute cannot be set.
  static bool addSkipBackupAttributeToItemAtPath(const std::string& path);

  // --- Files ---------------------------------------------------------------------------------
  // Dates of an existing plain file; the distant future otherwise.
  static platform::Date getItemCreatedTime(const std::string& path);
  static platform::Date getItemModifiedTime(const std::string& path);
  // Sets the modification date of an existing plain file to now; nothing for other paths.
  static void setItemModifed(const std::string& path);
  // Size of an existing plain file; 0 otherwise.
  static std::uint64_t getFileSize(const std::string& path);
  // Removes the item, ignoring failure.
  static void deleteItem(const std::string& path);
  // When the paths differ and the source is a plain file: removes whatever is at the destination,
  // then moves or copies.
  static void moveFileFrom(const std::string& from, const std::string& to);
  static void copyFileFrom(const std::string& from, const std::string& to);
  static std::string pathForMainBundleResource(std::string_view name);
  // Page number of a paging scroll view: floor((contentOffsetX - width / 2) / width) + 1.
  static int indexForPagingScrollView(double contentOffsetX, double width);
  // The same for a scroll view: its content offset and bounds width.
  static int indexForPagingScrollView(const ui::ScrollView& scrollView);
  // An alert with an empty title, the text as message and one button "确  定".
  static void showAlertViewWithAlertString(const std::string& text);
  // The same with a title.
  static void showAlertViewWithAlertTitle(const std::string& title, const std::string& text);

  // --- Side files: "<name>.out" in Documents, a property-list dictionary ----------------------
  static std::optional<platform::Dictionary> getReadLogDictionary(std::string_view name);
  static std::optional<platform::Dictionary> getDictionaryFromFile(std::string_view name);
  // Writes the dictionary, or merges it over the stored one (equal keys replaced). The Documents
  // folder is made when missing; false only when there is none. A failed write is not reported.
  static bool saveReadLogDictionary(std::string_view name, const platform::Dictionary& dict);
  static bool saveDictionaryToFile(std::string_view name, const platform::Dictionary& dict);

  // --- Sizes -----------------------------------------------------------------------------------
  // lstat size of the path; 0 on failure.
  static std::uint64_t fileSizeAtPath(const std::string& path);
  // Total lstat size below a folder: files and symbolic links, and each sub-folder's own size plus
  // its contents; 0 for a folder that cannot be opened.
  static std::uint64_t folderSizeAtPath(const std::string& path);

  static constexpr double kDistantFuture = 64092211200.0;  // seconds since 1970 of the distant future
};
