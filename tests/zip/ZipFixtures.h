#pragma once
// Archives written entry by entry through minizip, for the cases our own writer never makes
// (folders, backslash and traversal names, symbolic links, a wrong CRC), and a reader of the
// central directory for checking what our writer made.

#include <string>
#include <vector>

namespace zipfixtures {

struct RawEntry {
  std::string name;
  std::string data;
  bool symbolicLink = false;  // made on Unix with the S_IFLNK mode; data is the link target
  bool wrongCrc = false;      // stored with a check value that does not match the data
  std::size_t missingBytes = 0;  // announced as that many bytes longer than the data it holds
};

// Writes the entries, stored (not deflated), without password. False on any minizip error.
bool writeRawArchive(const std::string& zipPath, const std::vector<RawEntry>& entries);

struct EntryInfo {
  std::string name;
  unsigned long flag = 0;  // general purpose bit flag
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;  // month 1-12
};

// The entries of an archive in order; empty when it cannot be opened.
std::vector<EntryInfo> readEntryInfos(const std::string& zipPath);

}  // namespace zipfixtures
