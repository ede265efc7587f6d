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

struct ExtractionResult {
  bool ok = false;
  bool overBudget = false;         // stopped before writing more than the budget
  std::uint64_t bytesWritten = 0;  // data bytes written to files
};

// Extracts every entry into the folder (created with its parents when missing), overwriting
// existing files; `password` null or empty for an archive without encryption. With a budget other
// than 0, the extraction stops (not ok, overBudget) before the bytes written to files would exceed
// it, whatever the directory said of the sizes.
ExtractionResult extract(const std::string& zipPath, const std::string& folder, const char* password,
                         std::uint64_t budget = 0);

// The data of the file entry named `name` (as the directory names it), when it holds at most
// `maxBytes` and its check value matches; nullopt otherwise.
std::optional<std::string> readEntry(const std::string& zipPath, const std::string& name, const char* password,
                                     std::size_t maxBytes);

}  // namespace ziptools
