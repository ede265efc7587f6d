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

std::optional<Data> readFile(const std::string& path);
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
