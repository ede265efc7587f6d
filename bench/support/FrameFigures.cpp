/*
 * Turns per-frame wall times and the process's CPU time into FrameFigures. FrameTimer stores the
 * wall time of each begin/end pair. It reads CPU time at the first begin and again at every end,
 * so the CPU figure covers the whole span, gaps between frames included, divided by the frame
 * count.
 */
#include "FrameFigures.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace bench {

double processCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Nearest rank: for 300 values the rank is ceil(297) = 297, which is index 296; a single value
// gives rank 1, index 0.
double percentile99(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Takes no mean of two: with 300 values it returns index 150, the upper of the middle pair.
double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Returns "load unknown" unless all three averages are read.
std::string machineLoad() {
  double load[3] = {0, 0, 0};
  char text[96];
  if (getloadavg(load, 3) != 3) return "load unknown";
  std::snprintf(text, sizeof text, "load %.2f %.2f %.2f (1, 5, 15 min), %u cores", load[0], load[1], load[2],
                std::thread::hardware_concurrency());
  return text;
}

FrameTimer::FrameTimer() : cpuStart_(processCpuMilliseconds()) {}

void FrameTimer::begin() {
  // Only the first frame resets the start, which replaces the constructor's reading.
  if (times_.empty()) cpuStart_ = processCpuMilliseconds();
  started_ = Clock::now();
}

void FrameTimer::end() {
  times_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started_).count());
  // Overwritten on every frame, so the last end() marks the close of the span.
  cpuEnd_ = processCpuMilliseconds();
}

FrameFigures FrameTimer::figures() const {
  FrameFigures figures;
  figures.frames = static_cast<int>(times_.size());
  // With no frames every figure stays 0.
  if (times_.empty()) return figures;
  figures.median = medianOf(times_);
  figures.p99 = percentile99(times_);
  figures.worst = *std::max_element(times_.begin(), times_.end());
  // For example, 1500 ms of CPU over 300 frames gives 5 ms a frame.
  figures.cpu = (cpuEnd_ - cpuStart_) / static_cast<double>(times_.size());
  return figures;
}

}  // namespace bench
