#pragma once
// The general pasteboard: one text shared by the programs of the device. It is kept in memory and
// mirrored to the device file "/var/mobile/Library/Pasteboard/general.txt", so that another
// program (or a later run) on the same device root sees it.

#include <mutex>
#include <optional>
#include <string>

namespace ui {

class Pasteboard {
 public:
  static Pasteboard& general();

  // The text on the pasteboard, or nullopt when it holds none.
  std::optional<std::string> string() const;
  // Puts the text on the pasteboard (nullopt clears it).
  void setString(std::optional<std::string> text);

 private:
  Pasteboard() = default;
  // Reads the device file again when the device root has changed since it was last read.
  void syncWithDevice() const;

  mutable std::mutex mutex_;
  mutable std::string filePath_;  // host path the memory copy belongs to
  mutable std::optional<std::string> text_;
};

}  // namespace ui
