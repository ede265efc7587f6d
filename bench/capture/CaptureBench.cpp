// Code reading through the metadata output: 1280x720 camera pictures, as a camera of the device
// delivers them, each holding a QR code and a Code 128 barcode (they move from picture to
// picture), read by a metadata output asking for every type and reported to a delegate on a
// serial queue. The time per iteration is the time per picture; the camera delivers 30 a second,
// so it must stay under 33 ms. Counters: the 99th percentile and the worst picture, the CPU time a
// picture costs summed over every thread, and the share of one core that 30 pictures a second take.
//
//   capture_bench                                the figures
//   capture_bench --benchmark_filter=NoCode      pictures without any code

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "CodePictures.h"
#include "FrameFigures.h"
#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureInput.h"
#include "platform/capture/CaptureMetadataOutput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kPictures = 4;

class CountingDelegate : public av::CaptureMetadataOutputObjectsDelegate {
 public:
  void captureOutput(av::CaptureOutput&, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                     const av::CaptureConnection&) override {
    codes += static_cast<int>(objects.size());
  }
  std::atomic<int> codes{0};
};

// A device root whose back camera sees a folder of pictures; removed at the end.
class CameraDevice {
 public:
  explicit CameraDevice(bool withCodes) : root_(platform::fs::makeTemporaryDirectory("capture-bench")) {
    platform::DevicePath::setRoot(root_);
    const std::string folder = root_ + "/var/mobile/Media/Camera";
    platform::fs::createDirectory(folder);
    const auto qr = testing_support::qrencode("https://example.com/products/42?ref=camera", 6);
    const auto linear = testing_support::zint("CODE128", "TAPESTRA-0042", 2);
    for (int i = 0; i < kPictures; ++i) {
      std::vector<testing_support::PlacedCode> codes;
      if (withCodes) codes = {{qr, {120.0 + 60 * i, 80.0 + 20 * i}}, {linear, {560.0 - 40 * i, 420.0 + 10 * i}}};
      testing_support::cameraPicture(kWidth, kHeight, codes)->writePng(folder + "/frame" + std::to_string(i) + ".png");
    }
    platform::Value(platform::Dictionary{{"Cameras", platform::Dictionary{{"Back", "/var/mobile/Media/Camera"}}}})
        .writeToFile(root_ + "/device.plist");
    platform::DeviceProfile::reload();
  }
  ~CameraDevice() {
    platform::fs::removeItem(root_);
    platform::DevicePath::resetRoot();
    platform::DeviceProfile::reload();
  }

 private:
  std::string root_;
};

void readPictures(benchmark::State& state, bool withCodes) {
  CameraDevice device(withCodes);
  platform::dispatch::ManualClock clock;
  auto session = std::make_shared<av::CaptureSession>();
  session->addInput(av::CaptureDeviceInput::deviceInputWithDevice(
      av::CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo)));
  auto output = std::make_shared<av::CaptureMetadataOutput>();
  auto delegate = std::make_shared<CountingDelegate>();
  const auto queue = platform::dispatch::createSerialQueue("com.example.metadata");
  output->setMetadataObjectsDelegate(delegate, queue);
  session->addOutput(output);
  output->setMetadataObjectTypes(output->availableMetadataObjectTypes());
  session->startRunning();
  // The first round decodes the pictures' files; time the steady state.
  for (int i = 0; i < kPictures; ++i) {
    clock.advance(av::CaptureSession::kFrameInterval);
    queue->sync([] {});
  }
  delegate->codes = 0;

  std::int64_t pictures = 0;
  bench::FrameTimer timer;
  for (auto _ : state) {
    timer.begin();
    clock.advance(av::CaptureSession::kFrameInterval);
    queue->sync([] {});
    timer.end();
    ++pictures;
  }
  const bench::FrameFigures figures = timer.figures();
  state.counters["p99_ms"] = figures.p99;
  state.counters["worst_ms"] = figures.worst;
  state.counters["cpu_ms"] = figures.cpu;
  state.counters["core_share_at_30/s"] = figures.cpu * 30 / 1000;
  session->stopRunning();
  const int expected = withCodes ? 2 : 0;
  if (delegate->codes != expected * pictures) {
    state.SkipWithError(("found " + std::to_string(delegate->codes.load()) + " codes in " + std::to_string(pictures) +
                         " pictures, expected " + std::to_string(expected) + " in each")
                            .c_str());
  }
  state.counters["pictures/s"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
}

void QRAndLinear(benchmark::State& state) { readPictures(state, true); }
void NoCode(benchmark::State& state) { readPictures(state, false); }

}  // namespace

BENCHMARK(QRAndLinear)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(NoCode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
