#include "engine/ZipTools/ZipExtraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <quazip/unzip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "engine/ZipTools/ZipFileFunctions.h"
#include "engine/ZipTools/ZipOutputFolder.h"

namespace ziptools {

namespace {

constexpr unsigned kChunkSize = 4096;
constexpr uLong kHostUnix = 3;  // "version made by" high byte of an entry made on Unix

// An archive read through a descriptor (left open), closed when it goes.
class Archive {
 public:
  explicit Archive(int descriptor) : descriptor_(descriptor) {
    if (descriptor_ < 0) return;
    zlib_filefunc64_def functions{};
    fillDescriptorFileFunctions(functions);
    handle_ = unzOpen2_64(&descriptor_, &functions);
  }
  ~Archive() {
    if (handle_ != nullptr) unzClose(handle_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  unzFile get() const { return handle_; }

 private:
  int descriptor_;
  unzFile handle_ = nullptr;
};

// A file open for reading by path, closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Whether a file or folder that could not be made failed for a reason of the system: anything but
// what the entries' names themselves cause (a file where a folder goes, a name too long ...).
bool isSystemError(int error) {
  switch (error) {
    case ENOTDIR:
    case EISDIR:
    case EEXIST:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return false;
    default:
      return error != 0;
  }
}

// The current entry's information and name (backslashes turned into slashes).
bool currentEntry(unzFile archive, unz_file_info64* info, std::string* name) {
  if (unzGetCurrentFileInfo64(archive, info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  std::vector<char> buffer(info->size_filename + 1, '\0');
  if (unzGetCurrentFileInfo64(archive, info, buffer.data(), static_cast<uLong>(buffer.size()), nullptr, 0, nullptr,
                              0) != UNZ_OK)
    return false;
  *name = buffer.data();
  std::replace(name->begin(), name->end(), '\\', '/');
  return true;
}

// The components of an entry's path below the target folder, or nullopt when the name is absolute
// or climbs out with "..".
std::optional<std::vector<std::string>> relativeComponents(const std::string& name) {
  if (name.empty() || name.front() == '/') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return std::nullopt;
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string component = name.substr(start, end - start);
    if (component == "..") return std::nullopt;
    if (!component.empty() && component != ".") components.push_back(std::move(component));
    start = end + 1;
  }
  return components;
}

// Opens the current entry for reading; `password` null or empty for an entry without encryption.
bool openCurrentEntry(unzFile archive, const char* password) {
  const bool encrypted = password != nullptr && *password != '\0';
  return (encrypted ? unzOpenCurrentFilePassword(archive, password) : unzOpenCurrentFile(archive)) == UNZ_OK;
}

bool isSymbolicLinkEntry(const unz_file_info64& info) {
  return (info.version >> 8) == kHostUnix && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

// Writes every byte; 0, or the errno of the failure.
int writeAll(int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

class Extraction {
 public:
  Extraction(unzFile archive, const std::string& folder, const char* password, std::uint64_t budget,
             const std::function<bool()>& stopRequested)
      : archive_(archive), output_(folder), password_(password), budget_(budget), stopRequested_(stopRequested) {}

  ExtractionResult run() {
    result_.ok = extractAll();
    return result_;
  }

 private:
  bool extractAll() {
    if (unzGoToFirstFile(archive_) != UNZ_OK) return false;
    int next = UNZ_OK;
    do {
      if (stopping() || !extractCurrentEntry()) return false;
    } while ((next = unzGoToNextFile(archive_)) == UNZ_OK);
    return next == UNZ_END_OF_LIST_OF_FILE;
  }

  // Inflates the open entry into the file in chunks of 4096 bytes, within the budget.
  bool copyCurrentEntry(int descriptor) {
    char buffer[kChunkSize];
    for (;;) {
      const int count = unzReadCurrentFile(archive_, buffer, kChunkSize);
      if (count < 0) return false;
      if (count == 0) return true;
      if (budget_ != 0 && result_.bytesWritten + static_cast<std::uint64_t>(count) > budget_) {
        result_.overBudget = true;
        return false;
      }
      if (stopping()) return false;
      if (const int error = writeAll(descriptor, buffer, static_cast<std::size_t>(count)); error != 0) {
        noteSystemError(error);
        return false;
      }
      result_.bytesWritten += static_cast<std::uint64_t>(count);
    }
  }

  // Extracts the current entry; false stops the extraction. A file that cannot be created is
  // skipped (true); a folder that cannot be created is left to its files.
  bool extractCurrentEntry() {
    unz_file_info64 info{};
    std::string name;
    if (!currentEntry(archive_, &info, &name)) return false;
    const auto components = relativeComponents(name);
    if (!components || isSymbolicLinkEntry(info)) return false;
    if (name.back() == '/') {
      const auto status = output_.createFolder(*components);
      if (status == ZipOutputFolder::Status::CannotCreate && isSystemError(output_.lastError()))
        noteSystemError(output_.lastError());
      return status != ZipOutputFolder::Status::Unsafe;
    }

    if (!openCurrentEntry(archive_, password_)) return false;
    int descriptor = -1;
    const auto status = output_.createFile(*components, &descriptor);
    if (status != ZipOutputFolder::Status::Ok) {
      unzCloseCurrentFile(archive_);
      if (status == ZipOutputFolder::Status::CannotCreate && isSystemError(output_.lastError()))
        noteSystemError(output_.lastError());
      return status == ZipOutputFolder::Status::CannotCreate;
    }
    const std::uint64_t before = result_.bytesWritten;
    const bool copied = copyCurrentEntry(descriptor);
    close(descriptor);
    // minizip checks the check value only when the whole announced size was read: a stream that
    // ends early would pass as a shorter file.
    const bool whole = result_.bytesWritten - before == info.uncompressed_size;
    const bool checked = unzCloseCurrentFile(archive_) == UNZ_OK;  // UNZ_CRCERROR on a bad check value
    return copied && whole && checked;
  }

  bool stopping() {
    if (stopRequested_ && stopRequested_()) result_.stopped = true;
    return result_.stopped;
  }

  void noteSystemError(int error) {
    if (result_.systemError == 0) result_.systemError = error;
  }

  unzFile archive_;
  ZipOutputFolder output_;
  const char* password_;
  std::uint64_t budget_;
  const std::function<bool()>& stopRequested_;
  ExtractionResult result_;
};

}  // namespace

std::optional<std::vector<DirectoryEntry>> readDirectory(const std::string& zipPath) {
  const OpenFile file(zipPath);
  return readDirectory(file.get());
}

std::optional<std::vector<DirectoryEntry>> readDirectory(int descriptor, std::uint64_t entryLimit) {
  Archive archive(descriptor);
  if (archive.get() == nullptr) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  int step = unzGoToFirstFile(archive.get());
  for (; step == UNZ_OK; step = unzGoToNextFile(archive.get())) {
    unz_file_info64 info{};
    DirectoryEntry entry;
    if (!currentEntry(archive.get(), &info, &entry.name)) return std::nullopt;
    entry.size = info.uncompressed_size;
    entry.compressedSize = info.compressed_size;
    entry.folder = !entry.name.empty() && entry.name.back() == '/';
    if (const auto components = relativeComponents(entry.name)) {
      for (const std::string& component : *components) entry.path += (entry.path.empty() ? "" : "/") + component;
    }
    entries.push_back(std::move(entry));
    if (entryLimit != 0 && entries.size() > entryLimit) return entries;
  }
  if (step != UNZ_END_OF_LIST_OF_FILE) return std::nullopt;
  return entries;
}

ExtractionResult extract(const std::string& zipPath, const std::string& folder, const char* password,
                         std::uint64_t budget) {
  const OpenFile file(zipPath);
  return extract(file.get(), folder, password, budget);
}

ExtractionResult extract(int descriptor, const std::string& folder, const char* password, std::uint64_t budget,
                         const std::function<bool()>& stopRequested) {
  Archive archive(descriptor);
  if (archive.get() == nullptr) return {};
  return Extraction(archive.get(), folder, password, budget, stopRequested).run();
}

std::optional<std::string> readEntry(const std::string& zipPath, const std::string& name, const char* password,
                                     std::size_t maxBytes) {
  const OpenFile file(zipPath);
  Archive archive(file.get());
  if (archive.get() == nullptr) return std::nullopt;
  for (int step = unzGoToFirstFile(archive.get()); step == UNZ_OK; step = unzGoToNextFile(archive.get())) {
    unz_file_info64 info{};
    std::string entryName;
    if (!currentEntry(archive.get(), &info, &entryName)) return std::nullopt;
    if (entryName != name) continue;
    if (info.uncompressed_size > maxBytes) return std::nullopt;
    if (!openCurrentEntry(archive.get(), password)) return std::nullopt;
    std::string data;
    char buffer[kChunkSize];
    int count = 0;
    while ((count = unzReadCurrentFile(archive.get(), buffer, kChunkSize)) > 0 && data.size() <= maxBytes)
      data.append(buffer, static_cast<std::size_t>(count));
    const bool checked = unzCloseCurrentFile(archive.get()) == UNZ_OK;
    // A stream that ends before the announced size is damaged (minizip checks nothing then).
    if (count < 0 || !checked || data.size() != info.uncompressed_size) return std::nullopt;
    return data;
  }
  return std::nullopt;
}

}  // namespace ziptools
