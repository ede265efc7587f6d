#pragma once
// Outputs of a capture session: they receive the pictures of the session's camera. An output
// belongs to at most one session at a time.

#include <memory>
#include <mutex>

#include "platform/graphics/Image.h"

namespace av {

class CaptureSession;
class CaptureInput;
class CaptureOutput;

// The link between a session's camera input and one of its outputs for one picture. The output
// pointer is valid during the call that receives the connection.
struct CaptureConnection {
  std::shared_ptr<CaptureInput> input;  // the camera input the picture came from
  CaptureOutput* output = nullptr;      // not owned
};

class CaptureOutput : public std::enable_shared_from_this<CaptureOutput> {
 public:
  CaptureOutput() = default;
  virtual ~CaptureOutput() = default;
  CaptureOutput(const CaptureOutput&) = delete;
  CaptureOutput& operator=(const CaptureOutput&) = delete;

  // The session this output is added to, or nullptr.
  std::shared_ptr<CaptureSession> session() const;

 protected:
  friend class CaptureSession;
  // A picture of the session's camera, taken at `time` on the dispatch clock. Called on the main
  // thread, in the order of the frames.
  virtual void captureFrame(const std::shared_ptr<platform::Image>& frame, double time,
                            const CaptureConnection& connection) = 0;

 private:
  void setSession(std::weak_ptr<CaptureSession> session);

  mutable std::mutex sessionMutex_;
  std::weak_ptr<CaptureSession> session_;  // observed: set while the session holds this output
};

}  // namespace av
