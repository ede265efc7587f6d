#pragma once
// The extraction that EZZipTools performs, with what a careful caller needs beside it: the
// archive's directory (each entry's name and sizes, read before anything is written), a budget of
// bytes written, and one entry read into memory. EZZipTools calls extract() without a budget.
//
// Extraction never writes outside the target folder: entries with absolute names, ".." components
// or symbolic-link attributes are refused, and existing symbolic links below the target are never
// followed; such an archive makes the extraction fail. An entry whose output file cannot be created
// is skipped and the extraction goes on (a caller that needs every entry checks the tree against
// the directory afterwards).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ziptools {

// One entry of an archive's central directory.
struct DirectoryEntry {
  std::string name;                 // as stored, backslashes turned into slashes
  std::string path;                 // where the extraction puts it below the folder ("" where it
                                    // refuses the name: absolute, or climbing out with "..")
  std::uint64_t size = 0;           // uncompressed, as the directory says
  std::uint64_t compressedSize = 0;
  bool folder = false;              // the name ends in "/"
};

// The entries of the archive in order; nullopt when it cannot be opened or its directory read.
std::optional<std::vector<DirectoryEntry>> readDirectory(const std::string& zipPath);
// The same from an archive open for reading (the descriptor stays open, and its offset is not
// used). With an entry limit other than 0, the reading stops once the entries pass it: the
// directory then holds limit + 1 entries, however many the archive has.
std::optional<std::vector<DirectoryEntry>> readDirectory(int descriptor, std::uint64_t entryLimit = 0);

struct ExtractionResult {
  bool ok = false;
  bool overBudget = false;         // stopped before writing more than the budget
  bool stopped = false;            // stopped at the caller's request
  std::uint64_t bytesWritten = 0;  // data bytes written to files
  // The errno of the first write that failed, or of the first file or folder that could not be
  // made for a reason of the system rather than of the entries' names (no room, no inode, a
  // quota, the file size limit, an I/O error, a read-only disk); 0 when there was none. A file
  // skipped for such a reason is no fault of the archive.
  int systemError = 0;
};

// Extracts every entry into the folder (created with its parents when missing), overwriting
// existing files; `password` null or empty for an archive without encryption. With a budget other
// than 0, the extraction stops (not ok, overBudget) before the bytes written to files would exceed
// it, whatever the directory said of the sizes.
ExtractionResult extract(const std::string& zipPath, const std::string& folder, const char* password,
                         std::uint64_t budget = 0);
// The same from an archive open for reading (the descriptor stays open, and its offset is not
// used). `stopRequested`, when given, is asked before each entry and each chunk written; true
// stops the extraction there (not ok, stopped).
ExtractionResult extract(int descriptor, const std::string& folder, const char* password, std::uint64_t budget,
                         const std::function<bool()>& stopRequested = {});

// The data of the file entry named `name` (as the directory names it), when it holds at most
// `maxBytes` and its check value matches; nullopt otherwise.
std::optional<std::string> readEntry(const std::string& zipPath, const std::string& name, const char* password,
                                     std::size_t maxBytes);

}  // namespace ziptools
