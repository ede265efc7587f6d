#pragma once
// The detection gate of the camera views, and their bridge from the metadata output's queue: the
// one piece that Ostrelid, the demo screen's camera mode and the application's camera view put
// between their metadata output and themselves.
//
// It is the output's delegate. Each picture's objects go to the view's handler, on the output's
// queue, while the gate is open; the view decides there what closes the gate (Ostrelid: any
// object; the demo: an accepted code; the application's view: a report, for three seconds) and
// opens it again (an alert's answer). While the gate is closed the output reads no picture at all
// (wantsMetadataObjects): its codes would be dropped unseen.
//
//   open            the gate's flag, codes being wanted at all, and the end of a closing for a time
//   setWanted(NO)   closes the gate and keeps it closed (open() does nothing) until codes are
//                   wanted again, which opens it (a preset whose "qr" is NO)
//   disconnect()    the view's destructor: no handler call is under way when it returns, and none
//                   begins afterwards, so the queue never calls into a view that has gone
//
// The flags are atomics: the output's queue tests and closes the gate, the main thread opens it.
// The handler runs under the bridge's lock; it must not call disconnect(). Made with
// std::make_shared; the output holds it weakly, the view owns it.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/capture/CaptureMetadataOutput.h"

class DetectionGate final : public av::CaptureMetadataOutputObjectsDelegate {
 public:
  using Handler = std::function<void(av::CaptureOutput& output,
                                     const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                                     const av::CaptureConnection& connection)>;

  // Codes are wanted; the gate starts open or closed.
  DetectionGate(bool open, Handler handler) : handler_(std::move(handler)), open_(open) {}

  // Whether the next picture's objects go to the view.
  bool isOpen() const;
  // The gate's own flag (the views' isDetactable), whatever a closing for a time says.
  bool flag() const { return open_.load(); }
  // Closes the gate; true when this call closed it (it was open), so that of two callers at once
  // one only goes on.
  bool close();
  // Opens the gate again, unless codes are not wanted.
  void open() { open_ = wanted_.load(); }
  // Closes it for `seconds` of the dispatch clock from now, after which it opens by itself.
  void closeFor(double seconds);
  // Whether codes are wanted at all; setting it also sets the gate (closed, or open).
  void setWanted(bool wanted);
  bool wanted() const { return wanted_.load(); }

  // No handler call under way or to come once it returns.
  void disconnect();

  // The output's delegate.
  void captureOutput(av::CaptureOutput& output, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                     const av::CaptureConnection& connection) override;
  bool wantsMetadataObjects() const override { return isOpen(); }

 private:
  std::mutex bridge_;  // held for each handler call and by disconnect
  Handler handler_;    // cleared by disconnect
  std::atomic<bool> open_{true};
  std::atomic<bool> wanted_{true};
  // A closing for a time: from when, for how long (none while the length is 0).
  std::atomic<double> closedAt_{0};
  std::atomic<double> closedFor_{0};
};
