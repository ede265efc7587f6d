#pragma once
// The fireworks' shake burst: the emitter's rate factor 8.0 for 5 s, then 0.0 for 3 s; then the
// shake window closes and the rate goes back to 1.0. The two fireworks plug-ins, the application's
// fireworks preview and the wallpaper viewer all run their bursts with this one class.
//
// Its owner keeps it as a member and decides, through what its two steps capture, what a burst
// under way holds: steps that hold the owner strongly keep it until the burst is over (the
// plug-ins, as the system's blocks do: a burst under way finishes even when the home screen lets
// the wallpaper go); steps that hold it weakly let it go, and the burst stops with it.
//
// Main thread only.

#include <functional>

#include "platform/dispatch/Dispatch.h"

class FireworkBurst {
 public:
  static constexpr double kBurstRate = 8.0;
  static constexpr double kBurstSeconds = 5;
  static constexpr double kPauseSeconds = 3;
  static constexpr double kRestingRate = 1.0;

  // Gives the emitter a rate factor.
  using SetRate = std::function<void(double factor)>;
  // The burst is over: closes the shake window (just before the rate goes back to 1.0).
  using Ended = std::function<void()>;

  // setRate(8.0) now; 5 s later setRate(0.0); 3 s after that ended(), then setRate(1.0). Starting
  // again replaces a burst under way.
  void start(SetRate setRate, Ended ended);
  // Drops a burst under way (its later steps never run).
  void stop() { step_.stop(); }

 private:
  platform::dispatch::OwnedTimer step_;  // the next step; stops when the burst goes
};
