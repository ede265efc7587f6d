#include "shared/fireworks/FireworkBurst.h"

#include <utility>

void FireworkBurst::start(SetRate setRate, Ended ended) {
  setRate(kBurstRate);
  // `this` is safe in the steps: they run from step_, which stops when this burst goes.
  step_.start(kBurstSeconds, [this, setRate = std::move(setRate), ended = std::move(ended)] {
    setRate(0.0);
    step_.start(kPauseSeconds, [setRate, ended] {
      ended();
      setRate(kRestingRate);
    });
  });
}
