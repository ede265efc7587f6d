/*
 * Writes test archives entry by entry through minizip, using the project's path file functions,
 * and reads back each entry's name, flag and date from the central directory. writeRawArchive
 * stores every entry uncompressed and closes it raw, with a size and check value it works out
 * itself, so a test can announce more bytes than were written or record a wrong CRC.
 * readEntryInfos walks the entries in order and stops at the first one whose information cannot be
 * read.
 */
#include "ZipFixtures.h"

#include <sys/stat.h>
#include <quazip/unzip.h>
#include <quazip/zip.h>

#include "engine/ZipTools/ZipFileFunctions.h"

namespace zipfixtures {

bool writeRawArchive(const std::string& zipPath, const std::vector<RawEntry>& entries) {
  zlib_filefunc64_def functions{};
  ziptools::fillPathFileFunctions(functions);
  zipFile archive = zipOpen2_64(const_cast<char*>(zipPath.c_str()), APPEND_STATUS_CREATE, nullptr, &functions);
  if (archive == nullptr) return false;
  // With the data descriptor flag cleared, no descriptor record follows each entry's data.
  zipClearFlags(archive, ZIP_WRITE_DATA_DESCRIPTOR);
  bool ok = true;
  for (const RawEntry& entry : entries) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2014;
    info.tmz_date.tm_mday = 1;
    // The CRC covers only the bytes actually written. The raw close announces the data size plus
    // missingBytes: 8 bytes of "<plist/>" with 5 missing are announced as 13. With wrongCrc, the
    // recorded CRC is this value XORed with a fixed mask.
    const uLong crc = crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(entry.data.data()),
                            static_cast<uInt>(entry.data.size()));
    uLong madeBy = 20;  // MS-DOS
    if (entry.symbolicLink) {
      // A made-by host of 3 in the high byte lets readers take the upper 16 bits of the external
      // attributes as a Unix mode, here a symbolic link.
      madeBy = (3u << 8) | 20u;  // Unix
      info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
    }
    // Raw and stored: the data goes in as it is and the check value is ours to choose.
    ok = zipOpenNewFileInZip4(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1,
                              -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0) == ZIP_OK &&
         zipWriteInFileInZip(archive, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK &&
         zipCloseFileInZipRaw(archive, entry.data.size() + entry.missingBytes, entry.wrongCrc ? crc ^ 0x5a5a5a5au : crc) == ZIP_OK;
    // Stops at the first failing entry, but the archive is still closed below.
    if (!ok) break;
  }
  // zipClose runs even after a failure so the handle is released; the result is true only when
  // every entry and the close succeeded.
  return zipClose(archive, nullptr) == ZIP_OK && ok;
}

std::vector<EntryInfo> readEntryInfos(const std::string& zipPath) {
  std::vector<EntryInfo> infos;
  zlib_filefunc64_def functions{};
  ziptools::fillPathFileFunctions(functions);
  unzFile archive = unzOpen2_64(const_cast<char*>(zipPath.c_str()), &functions);
  // An archive that cannot be opened gives the same empty vector as one with no entries.
  if (archive == nullptr) return infos;
  for (int step = unzGoToFirstFile(archive); step == UNZ_OK; step = unzGoToNextFile(archive)) {
    unz_file_info64 info{};
    char name[512] = {};
    // One byte less than the buffer is passed, so the zeroed last byte always ends the name; a
    // longer name is cut.
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    // minizip counts months from 0, EntryInfo from 1.
    infos.push_back({name, info.flag, info.tmu_date.tm_year, info.tmu_date.tm_mon + 1, info.tmu_date.tm_mday,
                     info.tmu_date.tm_hour, info.tmu_date.tm_min, info.tmu_date.tm_sec});
  }
  unzClose(archive);
  return infos;
}

}  // namespace zipfixtures
