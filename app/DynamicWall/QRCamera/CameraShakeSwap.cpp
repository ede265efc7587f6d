/*
 * Runs shake-triggered camera swaps. start arms the shared State and starts the sampler only once.
 * Each sample that is a shake claims isShaking atomically and calls State::swap, which swaps the
 * session's cameras and then reopens detection.
 */
#include "app/DynamicWall/QRCamera/CameraShakeSwap.h"

#include "shared/codes/CameraSwitch.h"

void CameraShakeSwap::State::swap() {
  if (const auto running = session.lock()) CameraSwitch::swapFrontAndBackCameras(*running);
  isShaking = false;
}

void CameraShakeSwap::start(std::weak_ptr<av::CaptureSession> session) {
  state_->isShaking = false;
  state_->isShakeDetectable = true;
  if (sampler_.motionManager()) return;
  state_->session = std::move(session);
  sampler_.start([state = state_](const platform::motion::Acceleration& acceleration) {
    if (state->isShaking || !state->isShakeDetectable) return;
    ShakeSampler::logSample(acceleration);
    // Samples may be handled side by side: only the one that opens the window swaps.
    if (ShakeSampler::isShake(acceleration) && !state->isShaking.exchange(true)) state->swap();
  });
}

void CameraShakeSwap::swapFrontAndBackCameras() { state_->swap(); }
