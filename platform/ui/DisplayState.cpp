/*
 * Keeps two process-wide atomic flags. The dirty mark starts set so the first poll draws, and
 * takeNeedsDisplay reads and clears it in one exchange, so a mark set in between is not lost.
 */
#include "platform/ui/DisplayState.h"

#include <atomic>

namespace ui {

namespace {
std::atomic<bool> needsDisplay{true};
std::atomic<bool> continuousLayer{false};
}  // namespace

void markNeedsDisplay() { needsDisplay.store(true, std::memory_order_relaxed); }

bool takeNeedsDisplay() { return needsDisplay.exchange(false, std::memory_order_relaxed); }

bool continuousLayerOnScreen() { return continuousLayer.load(std::memory_order_relaxed); }

void setContinuousLayerOnScreen(bool on) { continuousLayer.store(on, std::memory_order_relaxed); }

}  // namespace ui
