#pragma once
// The application's audio session: whether the application holds the device's audio. A simulated
// device shares its output among its programs, so activating changes nothing that is heard; the
// state is kept for whoever asks. Thread-safe.

#include <atomic>

namespace platform::audio {

class AudioSession {
 public:
  static AudioSession& sharedInstance();

  // setActive: (errors are never reported here).
  void setActive(bool active) { active_ = active; }
  bool isActive() const { return active_; }

 private:
  AudioSession() = default;
  std::atomic<bool> active_{false};
};

}  // namespace platform::audio
