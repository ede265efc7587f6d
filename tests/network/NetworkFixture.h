#pragma once
// What the network tests share: a device root, the manual clock, the main loop run until an
// operation ends (bounded), and a record of an operation's outcome.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Value.h"
#include "platform/network/HTTPRequestOperation.h"

namespace network_tests {

struct Outcome {
  int successes = 0;
  int failures = 0;
  bool onMainThread = true;
  platform::Value object;
  std::optional<platform::network::NetworkError> error;

  bool ended() const { return successes + failures > 0; }
  int code() const { return error ? error->code : 0; }
  std::string domain() const { return error ? error->domain : std::string(); }
};

inline platform::network::HTTPRequestOperation::SuccessBlock recordSuccess(Outcome& outcome) {
  return [&outcome](platform::network::HTTPRequestOperation&, const platform::Value& object) {
    ++outcome.successes;
    outcome.onMainThread = outcome.onMainThread && platform::dispatch::isMainThread();
    outcome.object = object;
  };
}

inline platform::network::HTTPRequestOperation::FailureBlock recordFailure(Outcome& outcome) {
  return [&outcome](platform::network::HTTPRequestOperation&, const platform::network::NetworkError& error) {
    ++outcome.failures;
    outcome.onMainThread = outcome.onMainThread && platform::dispatch::isMainThread();
    outcome.error = error;
  };
}

class NetworkTest : public ::testing::Test {
 protected:
  // Runs the main queue while the network thread works, until the predicate holds (20 s at most).
  static bool runUntil(const std::function<bool()>& predicate) {
    return platform::dispatch::RunLoop::main().runUntil(predicate, 20);
  }
  static bool runUntilEnded(const Outcome& outcome) {
    return runUntil([&outcome] { return outcome.ended(); });
  }

  testing_support::TemporaryDeviceRoot root_;
  platform::dispatch::ManualClock clock_;
};

}  // namespace network_tests
