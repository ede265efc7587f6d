#pragma once
// A package file opened once for the whole of its install: its descriptor serves the digest, the
// archive's directory and the extraction, so that the bytes installed are the bytes checked,
// whatever is put at its path meanwhile (a download, another process). Bytes written into the
// file itself after it was opened show as a change of its size or modification time (unchanged();
// only the file's owner could set that time back). Any thread.

#include <sys/stat.h>

#include <cstdint>
#include <string>

class PackageFile {
 public:
  // Opens the file at the host path for reading; valid() is false when it cannot be (error() says
  // why).
  explicit PackageFile(std::string path);
  ~PackageFile();
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;

  bool valid() const { return descriptor_ >= 0; }
  int descriptor() const { return descriptor_; }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  // The size when it was opened.
  std::uint64_t size() const { return static_cast<std::uint64_t>(opened_.st_size); }
  // Whether nothing was written into the file since it was opened.
  bool unchanged() const;

 private:
  std::string path_;
  int descriptor_ = -1;
  struct stat opened_ {};
  std::string error_;
};
