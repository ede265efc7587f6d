#pragma once
// File-system helpers over host paths (resolve device paths with DevicePath first).
// Failures are reported by return values, never by exceptions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform::fs {

// Whether something exists at the path; *isDirectory (when given) tells whether it is a folder.
// Symbolic links are followed.
bool fileExists(const std::string& path, bool* isDirectory = nullptr);
bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);

bool createDirectory(const std::string& path, bool withIntermediates = true);
// Removes a file, or a folder with its contents. False when nothing was there or removal failed.
bool removeItem(const std::string& path);
// Copies a file or a folder tree; fails when the destination exists.
bool copyItem(const std::string& from, const std::string& to);
// Moves (renames, or copies and removes across file systems); fails when the destination exists.
bool moveItem(const std::string& from, const std::string& to);
// Names in a folder, sorted; nullopt when it cannot be read.
std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path);

// How much a file read whole may hold, by kind: small documents are small, and a file that claims
// more is no such document (a link to /dev/zero gives without end).
inline constexpr std::uint64_t kPropertyListLimit = std::uint64_t{4} << 20;  // property lists, strings tables
inline constexpr std::uint64_t kTextFileLimit = std::uint64_t{4} << 20;      // scripts, records, the pasteboard
inline constexpr std::uint64_t kDocumentLimit = std::uint64_t{64} << 20;     // XML documents (the guide: any length)
inline constexpr std::uint64_t kPictureFileLimit = std::uint64_t{64} << 20;  // pictures, fonts
inline constexpr std::uint64_t kSoundFileLimit = std::uint64_t{64} << 20;    // sounds
inline constexpr std::uint64_t kFileLimit = std::uint64_t{256} << 20;        // anything else (a package at most)

// Reads a whole file: only a regular file of at most `limit` bytes. It is opened without blocking
// and checked on the opened descriptor, so a FIFO or a device never holds the reader up, and
// nothing can be put in its place between a check and the read; a folder, FIFO, device or socket,
// and a file larger than the limit (by its size, or by what it gives), are refused.
// nullopt on failure; `error` (when given) says why, in words that follow "is": "missing",
// "a FIFO, not a regular file", "larger than 4 MiB", "unreadable (Permission denied)". Without
// `error`, a file refused for its kind or size is named here in one console line; with it, saying
// so is the caller's.
std::optional<Data> readFile(const std::string& path, std::uint64_t limit = kFileLimit, std::string* error = nullptr);
// The same, its bytes as text (scripts, records, the pasteboard).
std::optional<std::string> readTextFile(const std::string& path, std::uint64_t limit = kTextFileLimit,
                                        std::string* error = nullptr);
// Atomic: through a temporary file in the same folder, flushed to the disk and renamed into place
// (the folder flushed too), so a failed write or a crash leaves the old file whole. True only once
// the file and the folder's entry are on the disk; false (errno set) when the bytes cannot be
// written or either flush fails (the new file may stand then, but is not known to be on the disk).
// The temporary file (".<name>.write-XXXXXX") is held while it lives (HeldTemporary.h); those that
// killed writers left in the folder are removed first.
bool writeFile(const std::string& path, const Data& bytes, bool atomic = true);
bool writeFile(const std::string& path, std::string_view text, bool atomic = true);
// Flushes a file, or a folder's entries (what was renamed into it), to the disk; false when it
// cannot be opened (a symbolic link is not followed) or flushed.
bool flushToDisk(const std::string& path);

std::optional<std::uint64_t> fileSize(const std::string& path);
std::optional<Date> modificationDate(const std::string& path);
std::optional<Date> creationDate(const std::string& path);  // birth time where the file system keeps it, else status change time
bool setModificationDate(const std::string& path, Date date);

// Path text helpers, as the platform's string path methods.
std::string lastPathComponent(std::string_view path);
std::string deletingLastPathComponent(std::string_view path);
std::string pathExtension(std::string_view path);
std::string deletingPathExtension(std::string_view path);
std::string appendingPathComponent(std::string_view path, std::string_view component);
std::string expandTilde(std::string_view path);  // "~" is the device's "/var/mobile"
// Runs of "/" collapsed into one.
std::string collapsingSlashes(std::string_view path);
// An absolute path (relative ones taken from the working folder) without duplicate or trailing
// slashes; "/" stays "/".
std::string standardizedPath(std::string_view path);

// A new folder under the system's temporary folder, removed by the caller.
std::string makeTemporaryDirectory(std::string_view prefix = "platform");

}  // namespace platform::fs
