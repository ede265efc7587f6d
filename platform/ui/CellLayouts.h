#pragma once
// Cell layouts: the platform's stand-in for cell nibs. A layout is a named factory that makes a
// cell for a reuse identifier, builds its subviews (with their tags) and sets its outlets; a
// table that registered the layout's name calls the cell's awakeFromNib() after the factory.
// Layouts are registered once per process, usually at start-up, on the main thread.

#include <functional>
#include <memory>
#include <string>

namespace ui {

class TableViewCell;

class CellLayouts {
 public:
  using Factory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

  // Adds or replaces the layout of a name.
  static void registerLayout(std::string nibName, Factory factory);
  static void unregisterLayout(const std::string& nibName);
  static bool hasLayout(const std::string& nibName);
  // Makes a cell of the layout (without awakeFromNib); nullptr for an unknown name.
  static std::shared_ptr<TableViewCell> instantiate(const std::string& nibName, const std::string& reuseIdentifier);
};

}  // namespace ui
