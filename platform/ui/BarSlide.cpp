/*
 * Each move bumps a counter shared with the completions. An animated move keeps its number, and
 * its completion sets the hidden flag only if no later move has bumped it since.
 */
#include "platform/ui/BarSlide.h"

namespace ui::detail {

void BarSlide::move(const std::shared_ptr<View>& bar, bool hidden, bool animated, double duration,
                    const std::function<void()>& place) {
  const std::uint64_t move = ++*moves_;
  if (!animated) {
    bar->setHidden(hidden);
    place();
    return;
  }
  bar->setHidden(false);
  std::weak_ptr<View> weakBar = bar;
  View::animate(duration, place, [moves = moves_, move, weakBar, hidden](bool) {
    if (*moves != move) return;
    if (auto slid = weakBar.lock()) slid->setHidden(hidden);
  });
}

}  // namespace ui::detail
