// The machine's cameras through Qt Multimedia. The Qt objects live on the main thread (the
// window system's thread); frames arrive on whatever thread Qt delivers them and are kept, newest
// only, until a session asks for one.

#include <QCamera>
#include <QCameraDevice>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>
#include <mutex>

#include "platform/capture/FrameSource.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/graphics/ImageImpl.h"

namespace av {
namespace {

namespace dispatch = platform::dispatch;

// Runs the task on the main thread: now when called there, else queued to the main queue.
void onMainThread(dispatch::Task task) {
  if (dispatch::isMainThread()) {
    task();
  } else {
    dispatch::mainQueue()->async(std::move(task));
  }
}

class HostCameraSource : public FrameSource, public std::enable_shared_from_this<HostCameraSource> {
 public:
  explicit HostCameraSource(QCameraDevice device) : device_(std::move(device)) {}

  std::shared_ptr<platform::Image> frame(std::int64_t) override {
    std::lock_guard lock(mutex_);
    return newest_;
  }

  void start() override {
    {
      std::lock_guard lock(mutex_);
      if (users_++ > 0) return;
    }
    onMainThread([weak = weak_from_this()] {
      if (auto self = weak.lock()) self->open();
    });
  }

  void stop() override {
    {
      std::lock_guard lock(mutex_);
      if (users_ == 0 || --users_ > 0) return;
    }
    onMainThread([weak = weak_from_this()] {
      if (auto self = weak.lock()) self->close();
    });
  }

  // The Qt objects go in dependency order (the capture session refers to camera and sink).
  ~HostCameraSource() override {
    if (camera_) camera_->stop();
    session_.reset();
    sink_.reset();
    camera_.reset();
  }

 private:
  // Main thread only.
  void open() {
    {
      std::lock_guard lock(mutex_);
      if (users_ == 0 || camera_) return;  // stopped again before this ran, or open already
    }
    platform::gui::ensureApplication();
    auto camera = std::make_unique<QCamera>(device_);
    auto session = std::make_unique<QMediaCaptureSession>();
    auto sink = std::make_unique<QVideoSink>();
    session->setCamera(camera.get());
    session->setVideoSink(sink.get());
    QObject::connect(
        sink.get(), &QVideoSink::videoFrameChanged, sink.get(),
        [weak = weak_from_this()](const QVideoFrame& frame) {
          auto self = weak.lock();
          if (!self) return;
          QImage image = frame.toImage();
          if (image.isNull()) return;
          auto picture = platform::Image::Impl::wrap(std::move(image));
          std::lock_guard lock(self->mutex_);
          self->newest_ = std::move(picture);
        },
        Qt::DirectConnection);
    QObject::connect(camera.get(), &QCamera::errorOccurred, camera.get(),
                     [name = device_.description().toStdString()](QCamera::Error, const QString& text) {
                       platform::log("Camera " + name + ": " + text.toStdString());
                     });
    camera->start();
    camera_ = std::move(camera);
    session_ = std::move(session);
    sink_ = std::move(sink);
  }

  // Main thread only.
  void close() {
    {
      std::lock_guard lock(mutex_);
      if (users_ > 0) return;  // started again before this ran
      newest_.reset();
    }
    if (camera_) camera_->stop();
    session_.reset();
    sink_.reset();
    camera_.reset();
  }

  const QCameraDevice device_;
  std::mutex mutex_;
  int users_ = 0;
  std::shared_ptr<platform::Image> newest_;
  std::unique_ptr<QCamera> camera_;
  std::unique_ptr<QMediaCaptureSession> session_;
  std::unique_ptr<QVideoSink> sink_;
};

CaptureDevicePosition positionOf(const QCameraDevice& device) {
  switch (device.position()) {
    case QCameraDevice::BackFace: return CaptureDevicePosition::Back;
    case QCameraDevice::FrontFace: return CaptureDevicePosition::Front;
    default: return CaptureDevicePosition::Unspecified;
  }
}

std::vector<HostCamera> listOnMainThread() {
  platform::gui::ensureApplication();
  std::vector<HostCamera> cameras;
  for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
    cameras.push_back({device.id().toStdString(), device.description().toStdString(), positionOf(device),
                       std::make_shared<HostCameraSource>(device)});
  }
  return cameras;
}

}  // namespace

std::vector<HostCamera> hostCameras() {
  if (dispatch::isMainThread()) return listOnMainThread();
  if (dispatch::ManualClock::current() != nullptr) {
    // The main queue runs only when a test advances the clock: waiting for it could hang.
    platform::log("Camera: the machine's cameras are listed on the main thread; none listed");
    return {};
  }
  std::vector<HostCamera> cameras;
  dispatch::mainQueue()->sync([&cameras] { cameras = listOnMainThread(); });
  return cameras;
}

}  // namespace av
