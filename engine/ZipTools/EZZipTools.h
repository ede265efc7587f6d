#pragma once
// Unpacks a zip archive into a folder, optionally with the zip format's traditional (PKWARE)
// password, and builds such archives. Class methods only; failures are reported by `false`.
//
// Extraction never writes outside the target folder: entries with absolute names, ".."
// components or symbolic-link attributes are refused, and existing symbolic links below the
// target are never followed; such an archive makes the extraction fail. An entry whose file cannot
// be created is skipped. The extraction itself, with the archive's directory and a budget of bytes
// for callers that need them, is ziptools::extract (ZipExtraction.h).

#include <optional>
#include <string>
#include <vector>

class EZZipTools {
 public:
  EZZipTools() = delete;

  // Extracts every entry of the archive into the target folder (absent or empty: the zip path
  // less its last 4 characters, so /a/b/pkg.zip unpacks into /a/b/pkg), overwriting existing
  // files. An absent or empty password means an archive without encryption.
  static bool unZipFileToUnzipDirectoryPathPassword(const std::string& zipPath,
                                                    const std::optional<std::string>& target,
                                                    const std::optional<std::string>& password);
  static bool unZipFile(const std::string& zipPath);
  static bool unZipFilePassword(const std::string& zipPath, const std::optional<std::string>& password);
  static bool unZipFileToUnzipDirectoryPath(const std::string& zipPath,
                                            const std::optional<std::string>& target);

  // Builds a new archive holding each file under its last path component, deflated at zlib's
  // default level, stamped with the file's modification date, marked 0644 (0755 when the file is
  // executable) and encrypted with the password when one is given. The first failure ends the build (the archive keeps what was added).
  static bool createZipFilePasswordToZipFilesArr(const std::string& zipPath,
                                                 const std::optional<std::string>& password,
                                                 const std::vector<std::string>& files);
  static bool createZipFileToZipFilesArr(const std::string& zipPath,
                                         const std::vector<std::string>& files);

  // One file of an archive being built: the file to read and its name in the archive ("a/b.png").
  struct ZipEntry {
    std::string path;
    std::string name;
  };
  // The same with the entries' names given (a bundle packed under its folder's name). Each folder
  // of the names gets an entry of its own (mode 0755) before the first file in it.
  static bool createZipFilePasswordToZipEntries(const std::string& zipPath,
                                                const std::optional<std::string>& password,
                                                const std::vector<ZipEntry>& entries);
};
