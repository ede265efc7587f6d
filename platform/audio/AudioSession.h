#pragma once
// The application's audio session: whether the application's own sounds (the sprite layer's sound
// actions) are heard. It starts active; an application deactivates it when it leaves the
// foreground and activates it again on return. System sounds do not depend on it.
//
// Deactivating does not cut a sound already playing; what starts while the session is inactive
// is not heard (it still lasts its length). Any thread.

#include <atomic>
#include <string>

namespace platform::audio {

class AudioSession {
 public:
  // sharedInstance: the one session of the process.
  static AudioSession& sharedInstance();

  // setActive:error: always succeeds here; `error` (when given) is cleared.
  bool setActive(bool active, std::string* error = nullptr);
  bool isActive() const { return active_; }

 private:
  AudioSession() = default;
  std::atomic<bool> active_{true};
};

}  // namespace platform::audio
