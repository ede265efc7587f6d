#pragma once
// Moves a controller's bar (navigation bar, toolbar, tab bar) into or out of sight. Moved without
// animation, the bar is placed and its hidden flag set at once; animated, it stays visible while it
// slides and is hidden on arrival, unless a later move of the same bar has taken over by then.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace ui::detail {

class BarSlide {
 public:
  // `place` puts the bar, and whatever moves with it, where `hidden` wants it (inside an animation
  // block when animated).
  void move(const std::shared_ptr<View>& bar, bool hidden, bool animated, double duration,
            const std::function<void()>& place);

 private:
  // Counts the moves; shared with the completions, which may outlive the owner.
  std::shared_ptr<std::uint64_t> moves_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace ui::detail
