#include "platform/audio/AudioSession.h"

namespace platform::audio {

AudioSession& AudioSession::sharedInstance() {
  static AudioSession session;
  return session;
}

}  // namespace platform::audio
