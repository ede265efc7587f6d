#pragma once
// The target folder of an extraction. Entries are created below it by relative path, one folder
// at a time with openat() and O_NOFOLLOW, so nothing is ever written through a symbolic link or
// outside the folder. The folder itself (and its parents) is created on first use.

#include <string>
#include <vector>

namespace ziptools {

class ZipOutputFolder {
 public:
  enum class Status {
    Ok,
    CannotCreate,  // a folder or the file could not be made (permissions, a file in the way ...)
    Unsafe,        // an existing symbolic link lies on the path
  };

  explicit ZipOutputFolder(std::string path);
  ~ZipOutputFolder();
  ZipOutputFolder(const ZipOutputFolder&) = delete;
  ZipOutputFolder& operator=(const ZipOutputFolder&) = delete;

  // Creates the folder at the relative path (components without "", "." or ".."), with parents.
  Status createFolder(const std::vector<std::string>& components);
  // Creates or truncates the file at the relative path, creating its parent folders; on Ok,
  // *descriptor is an open, write-only descriptor that the caller closes.
  Status createFile(const std::vector<std::string>& components, int* descriptor);
  // The errno of the last folder or file that could not be made (CannotCreate).
  int lastError() const { return lastError_; }

 private:
  bool openRoot();
  // Walks (and creates) components[0, count) below the root; returns a descriptor or -1.
  int openFolders(const std::vector<std::string>& components, std::size_t count, Status* status);

  std::string path_;
  int rootDescriptor_ = -1;
  bool triedRoot_ = false;
  int lastError_ = 0;
};

}  // namespace ziptools
