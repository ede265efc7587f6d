#pragma once
// What every benchmark tells of a run of frames (or pictures): the median, the 99th percentile and
// the worst wall-clock time of one, and the CPU time one costs summed over every thread of the
// process (what a phone's battery pays: helper threads count, idle ones do not). The machine's load
// is printed with the figures, since wall-clock figures taken on a busy machine mean little.
//
//   FrameTimer timer;            // before the first frame
//   for (...) { timer.begin(); ...frame...; timer.end(); }
//   const FrameFigures figures = timer.figures();

#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct FrameFigures {
  double median = 0, p99 = 0, worst = 0;  // milliseconds a frame, wall clock
  double cpu = 0;                         // milliseconds of CPU time a frame, every thread
  int frames = 0;
  int drawn = 0;         // frames in which the screen was drawn (where a benchmark tells)
  double particles = 0;  // median of the live particles of the emitters shown (where there are any)
  double birthRate = 0;  // the emitters' largest birth rate (factor) during the frames
  unsigned threads = 0;  // the most threads an emitter drew a frame with (where there are emitters)
};

// The process's CPU time so far (every thread), in milliseconds.
double processCpuMilliseconds();

// The 99th percentile of the values (the value below which 99% of them lie; 0 for none).
double percentile99(std::vector<double> values);
double medianOf(std::vector<double> values);

// "load 0.42 0.51 0.60 (1, 5, 15 min), 8 cores": the machine's load now.
std::string machineLoad();

class FrameTimer {
 public:
  FrameTimer();
  void begin();
  void end();
  // The frames between begin() and end() calls; the CPU time counts from construction or the
  // first begin() to the last end().
  FrameFigures figures() const;

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point started_;
  double cpuStart_ = -1, cpuEnd_ = 0;
  std::vector<double> times_;
};

}  // namespace bench
