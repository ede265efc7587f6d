/*
 * Implements the class's unzip and zip methods. The unzip forms all pass through
 * unZipFileToUnzipDirectoryPathPassword, which derives the target folder and turns an empty
 * password into none before calling ziptools::extract. Building an archive goes from file paths to
 * entries named by their last component, then opens the archive through minizip's zip API. For
 * each entry it first writes a folder entry for each folder prefix of the name not yet written,
 * then adds the file read whole into memory. The archive is closed even when an entry fails, so
 * entries added before the failure stay in it.
 */
#include "engine/ZipTools/EZZipTools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <quazip/zip.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <set>
#include <string>

#include "engine/ZipTools/ZipFileFunctions.h"
#include "engine/ZipTools/ZipExtraction.h"
#include "platform/foundation/Log.h"

namespace {

// Absent and empty passwords both give null, so "" never turns encryption on.
const char* passwordOrNull(const std::optional<std::string>& password) {
  return password && !password->empty() ? password->c_str() : nullptr;
}

tm_zip zipDate(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  tm_zip date{};
  // Earlier times, such as a time_t of 0, become midnight of 1 January 1980; the month stays 0
  // from the zero-initialised struct, as std::tm counts months from 0.
  if (local.tm_year + 1900 < 1980) {  // the zip format's dates begin in 1980
    date.tm_year = 1980;
    date.tm_mday = 1;
    return date;
  }
  date.tm_sec = static_cast<uInt>(local.tm_sec);
  date.tm_min = static_cast<uInt>(local.tm_min);
  date.tm_hour = static_cast<uInt>(local.tm_hour);
  date.tm_mday = static_cast<uInt>(local.tm_mday);
  date.tm_mon = static_cast<uInt>(local.tm_mon);
  date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return date;
}

// Reads a regular file whole; false when it cannot be read.
bool readWholeFile(const std::string& path, std::vector<unsigned char>* bytes, std::time_t* modified, mode_t* mode) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  // Folders, devices and pipes fail this test, so addFile refuses them.
  bool ok = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  if (ok) {
    *modified = status.st_mtime;
    *mode = status.st_mode;
    bytes->clear();
    // The size only reserves space; the loop reads until end of file, so a file that grew since
    // fstat is read whole.
    bytes->reserve(static_cast<std::size_t>(status.st_size));
    unsigned char buffer[1 << 16];
    for (;;) {
      const ssize_t count = read(descriptor, buffer, sizeof buffer);
      // An interrupted read is retried, any other error marks failure, and a count of 0 is end of
      // file.
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) ok = false;
      if (count <= 0) break;
      bytes->insert(bytes->end(), buffer, buffer + count);
    }
  }
  // Reached on every path after a successful open, so the descriptor is closed whether the read
  // worked or not.
  close(descriptor);
  return ok;
}

// The external attributes of a file entry made on Unix: type and mode in the high 16 bits. A file
// is 0644, an executable (any execute bit set) 0755, whatever the source's own mode, so that every
// unzip tool gives readable files.
uLong unixFileAttributes(mode_t mode) {
  // A source mode of 0700 has an execute bit and gives 0755; 0600 gives 0644. With S_IFREG this
  // becomes 0100644 shifted into the high 16 bits.
  const mode_t permissions = (mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 ? 0755 : 0644;
  return static_cast<uLong>(S_IFREG | permissions) << 16;
}

// A folder entry ("a/b/"): no data, no encryption (there is nothing to hide), mode 0755, and the
// MS-DOS folder bit for tools that read only that.
bool addFolder(zipFile archive, const std::string& name, std::time_t modified) {
  constexpr uLong kDosFolder = 0x10;
  zip_fileinfo info{};
  info.tmz_date = zipDate(modified);
  info.external_fa = static_cast<uLong>(S_IFDIR | 0755) << 16 | kDosFolder;
  // Method 0 (stored), no password, CRC 0 and no zip64: the entry has no data, so it is closed at
  // once.
  if (zipOpenNewFileInZip3_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, -MAX_WBITS,
                              DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0) != ZIP_OK)
    return false;
  return zipCloseFileInZip(archive) == ZIP_OK;
}

bool addFile(zipFile archive, const std::string& path, const std::string& name, const char* password) {
  std::vector<unsigned char> bytes;
  std::time_t modified = 0;
  mode_t mode = 0;
  if (!readWholeFile(path, &bytes, &modified, &mode)) return false;

  zip_fileinfo info{};
  info.tmz_date = zipDate(modified);
  info.external_fa = unixFileAttributes(mode);
  // Traditional encryption checks its header against the high byte of the data's CRC-32.
  const uLong crc = crc32_z(crc32_z(0, Z_NULL, 0), bytes.data(), bytes.size());
  // From 0xffffffff bytes up, the size no longer fits the 32-bit header fields, so the zip64 form
  // is requested.
  const int zip64 = bytes.size() >= 0xffffffffu ? 1 : 0;
  if (zipOpenNewFileInZip3_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                              password, crc, zip64) != ZIP_OK)
    return false;
  bool written = true;
  constexpr std::size_t kWriteChunk = 1 << 20;
  // zipWriteInFileInZip takes an unsigned count, so data goes in 1 MiB pieces: 2.5 MiB is written
  // as 1, 1 and 0.5 MiB. The loop stops at the first failed write.
  for (std::size_t offset = 0; written && offset < bytes.size(); offset += kWriteChunk) {
    const auto count = static_cast<unsigned>(std::min(kWriteChunk, bytes.size() - offset));
    written = zipWriteInFileInZip(archive, bytes.data() + offset, count) == ZIP_OK;
  }
  // Closed even after a failed write, before the two results are combined.
  const bool closed = zipCloseFileInZip(archive) == ZIP_OK;
  return written && closed;
}

}  // namespace

bool EZZipTools::unZipFileToUnzipDirectoryPathPassword(const std::string& zipPath,
                                                       const std::optional<std::string>& target,
                                                       const std::optional<std::string>& password) {
  const bool derivedTarget = !target || target->empty();
  // The derived target drops the last 4 characters without checking that they are ".zip":
  // "pkg.tar" unpacks into "pkg". A shorter path cannot be cut that way and is refused.
  if (derivedTarget && zipPath.size() < 4) {
    platform::logf("EZZipTools: cannot derive a target folder from the zip path \"%s\"", zipPath.c_str());
    return false;
  }
  const std::string folder = derivedTarget ? zipPath.substr(0, zipPath.size() - 4) : *target;
  // Only the ok flag is passed on; bytesWritten, overBudget, stopped and systemError are dropped.
  return ziptools::extract(zipPath, folder, passwordOrNull(password)).ok;
}

bool EZZipTools::unZipFile(const std::string& zipPath) {
  return unZipFileToUnzipDirectoryPathPassword(zipPath, std::nullopt, std::nullopt);
}

bool EZZipTools::unZipFilePassword(const std::string& zipPath, const std::optional<std::string>& password) {
  return unZipFileToUnzipDirectoryPathPassword(zipPath, std::nullopt, password);
}

bool EZZipTools::unZipFileToUnzipDirectoryPath(const std::string& zipPath,
                                               const std::optional<std::string>& target) {
  return unZipFileToUnzipDirectoryPathPassword(zipPath, target, std::nullopt);
}

bool EZZipTools::createZipFilePasswordToZipFilesArr(const std::string& zipPath,
                                                    const std::optional<std::string>& password,
                                                    const std::vector<std::string>& files) {
  std::vector<ZipEntry> entries;
  for (const std::string& path : files) {
    const std::size_t slash = path.find_last_of('/');
    // "/a/b/c.png" is stored as "c.png"; a path with no slash keeps its whole text as the name.
    entries.push_back({path, slash == std::string::npos ? path : path.substr(slash + 1)});
  }
  return createZipFilePasswordToZipEntries(zipPath, password, entries);
}

bool EZZipTools::createZipFilePasswordToZipEntries(const std::string& zipPath,
                                                   const std::optional<std::string>& password,
                                                   const std::vector<ZipEntry>& entries) {
  zlib_filefunc64_def functions{};
  ziptools::fillPathFileFunctions(functions);
  zipFile archive = zipOpen2_64(const_cast<char*>(zipPath.c_str()), APPEND_STATUS_CREATE, nullptr, &functions);
  if (archive == nullptr) return false;
  // Sizes go in the local headers (no data descriptor), as every unzip tool expects of
  // encrypted entries; names are UTF-8.
  zipClearFlags(archive, ZIP_WRITE_DATA_DESCRIPTOR);
  zipSetFlags(archive, ZIP_ENCODING_UTF8);
  // Holds the first failure; it ends the folder loop, skips the file and breaks the entry loop.
  bool added = true;
  // Shared by all entries, so a folder prefix common to many names is written only once.
  std::set<std::string> folders;  // written so far
  for (const ZipEntry& entry : entries) {
    // Each folder of the name gets an entry of its own, dated as the first file in it.
    struct stat status {};
    // When stat fails the time is 0, which zipDate turns into 1 January 1980.
    const std::time_t modified = stat(entry.path.c_str(), &status) == 0 ? status.st_mtime : 0;
    // For "a/b/c.png" the slashes at 1 and 3 give the folders "a/" and "a/b/", in that order, so a
    // parent always comes before its child.
    for (std::size_t slash = entry.name.find('/'); added && slash != std::string::npos;
         slash = entry.name.find('/', slash + 1)) {
      std::string folder = entry.name.substr(0, slash + 1);
      if (folders.insert(folder).second) added = addFolder(archive, folder, modified);
    }
    if (added) added = addFile(archive, entry.path, entry.name, passwordOrNull(password));
    if (!added) break;
  }
  // Reached after a break as well; the result is true only when every entry and the close
  // succeeded.
  const bool closed = zipClose(archive, nullptr) == ZIP_OK;
  return added && closed;
}

bool EZZipTools::createZipFileToZipFilesArr(const std::string& zipPath, const std::vector<std::string>& files) {
  return createZipFilePasswordToZipFilesArr(zipPath, std::nullopt, files);
}
