#include "platform/audio/AudioSession.h"

namespace platform::audio {

AudioSession& AudioSession::sharedInstance() {
  static auto* session = new AudioSession();  // lives until the process ends
  return *session;
}

bool AudioSession::setActive(bool active, std::string* error) {
  active_ = active;
  if (error != nullptr) error->clear();
  return true;
}

}  // namespace platform::audio
