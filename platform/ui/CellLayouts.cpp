/*
 * Keeps one process-wide, mutex-guarded map from layout name to cell factory. Registering a name
 * again replaces its factory; instantiate looks the factory up and calls it to make a cell.
 */
#include "platform/ui/CellLayouts.h"

#include <map>
#include <mutex>

#include "platform/ui/TableViewCell.h"

namespace ui {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, CellLayouts::Factory> factories;
};

Registry& registry() {
  static Registry* shared = new Registry;  // never destroyed: layouts may be asked for at exit
  return *shared;
}

}  // namespace

void CellLayouts::registerLayout(std::string nibName, Factory factory) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.factories[std::move(nibName)] = std::move(factory);
}

void CellLayouts::unregisterLayout(const std::string& nibName) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.factories.erase(nibName);
}

bool CellLayouts::hasLayout(const std::string& nibName) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.factories.count(nibName) != 0;
}

std::shared_ptr<TableViewCell> CellLayouts::instantiate(const std::string& nibName,
                                                        const std::string& reuseIdentifier) {
  Factory factory;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(nibName);
    if (it == r.factories.end()) return nullptr;
    // The factory is copied out so that it runs after the lock is released; a factory that
    // registered or asked for layouts while the lock was held would deadlock on the non-recursive
    // mutex.
    factory = it->second;
  }
  // A name registered with an empty factory also gives nullptr, though hasLayout reports it.
  return factory ? factory(reuseIdentifier) : nullptr;
}

}  // namespace ui
