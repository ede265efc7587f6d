/*
 * Holds the general pasteboard's text in memory under a mutex and writes every change through to a
 * file found through the device root. Each read or write first resolves the device path again; the
 * file is reread only when that path differs from the one last used, so a change of device root
 * swaps the memory copy for the new device's text.
 */
#include "platform/ui/Pasteboard.h"

#include <filesystem>
#include <fstream>

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace ui {

namespace {

constexpr const char* kGeneralPasteboardPath = "/var/mobile/Library/Pasteboard/general.txt";

}  // namespace

Pasteboard& Pasteboard::general() {
  static Pasteboard* pasteboard = new Pasteboard();  // lives until the process ends
  return *pasteboard;
}

void Pasteboard::syncWithDevice() const {
  const std::string path = platform::DevicePath::resolve(kGeneralPasteboardPath);
  if (path == filePath_) return;
  filePath_ = path;
  text_ = platform::fs::readTextFile(path);
}

std::optional<std::string> Pasteboard::string() const {
  std::lock_guard lock(mutex_);
  syncWithDevice();
  return text_;
}

void Pasteboard::setString(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  syncWithDevice();
  text_ = std::move(text);
  std::error_code error;
  // Clearing removes the file instead of writing an empty one; the removal's error code is not
  // checked.
  if (!text_) {
    std::filesystem::remove(filePath_, error);
    return;
  }
  // The parent folder is made when it is missing, and trunc drops any earlier, longer text.
  std::filesystem::create_directories(std::filesystem::path(filePath_).parent_path(), error);
  std::ofstream out(filePath_, std::ios::binary | std::ios::trunc);
  out << *text_;
  // A failed write is only logged; the memory copy keeps the new text regardless.
  if (!out) platform::log("Pasteboard: could not write " + filePath_);
}

}  // namespace ui
