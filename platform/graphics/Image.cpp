// Images over QImage: decoding, encoding and the few drawing helpers the system needs.

#include "platform/graphics/Image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageImpl.h"

namespace platform {

namespace {

// 2 or 3 for "name@2x.ext" / "name@3x.ext", else 1.
double scaleFromFileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  if (name.ends_with("@2x")) return 2;
  if (name.ends_with("@3x")) return 3;
  return 1;
}

// The decoded frames of one animated picture take at most this many bytes: each frame is a whole
// picture of the animation's size, so a small file of many frames on a large canvas would
// otherwise take any amount of memory.
constexpr qint64 kMaxAnimationBytes = qint64{256} << 20;
// Frames are counted at four bytes a pixel, the premultiplied 32-bit layout they are converted to.
// A 1000x1000 screen takes 4,000,000 bytes a frame, so 268,435,456 / 4,000,000 lets at most 67
// frames through.
constexpr qint64 kBytesPerPixel = 4;

// The count is either the file's own frame count or the frames decoded so far, including the one
// that passed the limit.
void logAnimationTooLarge(qint64 frames, QSize size) {
  logf("Animated GIF of %lld frames of %dx%d pixels exceeds %lld MB decoded: not decoded", static_cast<long long>(frames),
       size.width(), size.height(), static_cast<long long>(kMaxAnimationBytes >> 20));
}

// The logical screen of a GIF (its header's size), which every decoded frame fills.
QSize gifScreenSize(std::span<const std::uint8_t> bytes) {
  // Width and height are read as little-endian 16-bit values from bytes 6 to 9; for example,
  // 0x40,0x01,0xF0,0x00 gives 320x240. Data too short, or not starting with "GIF", gives an
  // invalid size, and the check before decoding is then skipped.
  if (bytes.size() < 10 || !std::equal(bytes.begin(), bytes.begin() + 3, "GIF")) return {};
  return {bytes[6] | bytes[7] << 8, bytes[8] | bytes[9] << 8};
}

// The file name without its folder.
std::string fileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The image is encoded into an in-memory buffer. A null image or a failed save gives nullopt,
// never an empty vector; a quality of -1 leaves the choice to Qt's default.
std::optional<std::vector<std::uint8_t>> encode(const QImage& image, const char* format, int quality) {
  if (image.isNull()) return std::nullopt;
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format, quality)) return std::nullopt;
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

}  // namespace

Image::Image(std::unique_ptr<Impl> impl, double scale) : impl_(std::move(impl)), scale_(scale) {}

Image::~Image() = default;

// Fixed when the Impl is made; the pixels are never scanned for it.
bool Image::isOpaque() const { return impl_->opaque; }

std::shared_ptr<Image> Image::fromData(std::span<const std::uint8_t> bytes, double scale) {
  if (bytes.empty()) return nullptr;
  QImage image;
  // The reader works out the format from the bytes themselves; the size is narrowed to the int
  // that QImage takes.
  if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return nullptr;
  // Read before the conversion, because every premultiplied ARGB image has an alpha channel; taken
  // afterwards, a JPEG would never count as opaque.
  const bool opaque = !image.hasAlphaChannel();  // as the file has it, before the conversion
  return std::make_shared<Image>(
      std::make_unique<Impl>(Impl{image.convertToFormat(QImage::Format_ARGB32_Premultiplied), opaque}), scale);
}

std::shared_ptr<Image> Image::fromCompleteData(std::span<const std::uint8_t> bytes, double scale) {
  // A tail is checked only for the two formats recognised by their first bytes. Any other data, a
  // GIF included, goes straight to fromData. Trailing bytes after the end marker also count as
  // incomplete.
  constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  constexpr std::uint8_t kPngEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  constexpr std::uint8_t kJpegStart[] = {0xff, 0xd8};
  constexpr std::uint8_t kJpegEnd[] = {0xff, 0xd9};
  const auto startsWith = [bytes](std::span<const std::uint8_t> head) {
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
  };
  const auto endsWith = [bytes](std::span<const std::uint8_t> tail) {
    return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - tail.size());
  };
  if (startsWith(kPngSignature) && !endsWith(kPngEnd)) return nullptr;
  if (startsWith(kJpegStart) && !endsWith(kJpegEnd)) return nullptr;
  return fromData(bytes, scale);
}

std::shared_ptr<Image> Image::fromFile(const std::string& path, std::string* error) {
  // On failure readFile fills in `error` itself, so the "no picture" text below is set only when
  // the bytes were read but did not decode.
  const auto bytes = fs::readFile(path, fs::kPictureFileLimit, error);
  if (!bytes) return nullptr;
  auto image = fromData(*bytes, scaleFromFileName(path));
  if (image) image->resourceName_ = fileName(path);
  if (!image && error != nullptr) *error = "no picture";
  return image;
}

std::shared_ptr<Image> Image::animated(std::vector<std::shared_ptr<Image>> frames, double duration) {
  // Null frames are dropped first. {nullptr, nullptr} therefore gives nullptr, and the first
  // non-null frame supplies the pixels and the scale.
  std::erase(frames, nullptr);
  if (frames.empty()) return nullptr;
  // The copy also carries the first frame's name, insets and frames. The name and insets are
  // cleared here and the frames replaced, and a negative duration becomes 0.
  auto image = frames.front()->copy();
  image->resourceName_.clear();
  image->capInsets_.reset();
  image->frames_ = std::move(frames);
  image->duration_ = std::max(duration, 0.0);
  return image;
}

std::shared_ptr<Image> Image::animatedFromGifData(std::span<const std::uint8_t> bytes, double scale) {
  if (bytes.empty()) return nullptr;
  // QByteArray copies the bytes, so the buffer and the reader work on their own data.
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Refused before decoding when the file tells its size and frame count; else as the frames come.
  const QSize canvas = gifScreenSize(bytes);
  const qint64 count = reader.imageCount();
  // Dividing the limit, rather than multiplying count by frame bytes, avoids overflow; the max
  // with 1 avoids dividing by zero for a zero-area screen. With a 1000x1000 screen, 68 frames are
  // refused before any are decoded.
  if (canvas.isValid() && count > 0 &&
      count > kMaxAnimationBytes / std::max<qint64>(1, kBytesPerPixel * canvas.width() * canvas.height())) {
    logAnimationTooLarge(count, canvas);
    return nullptr;
  }
  std::vector<std::shared_ptr<Image>> frames;
  qint64 decodedBytes = 0;
  std::int64_t milliseconds = 0;
  for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
    // Each frame is counted at its own size, and before it is stored, so the total includes it.
    decodedBytes += kBytesPerPixel * frame.width() * frame.height();  // as the frame is kept
    if (decodedBytes > kMaxAnimationBytes) {
      logAnimationTooLarge(static_cast<qint64>(frames.size()) + 1, frame.size());
      return nullptr;
    }
    const int delay = reader.nextImageDelay();
    // A delay of 10 ms or less, zero included, counts as 100 ms. Delays of 0, 50 and 10 sum to 250
    // ms, a duration of 0.25 s.
    milliseconds += delay <= 10 ? 100 : delay;
    frames.push_back(Impl::wrap(std::move(frame), scale));
    // The loop ends as soon as the reader reports that no frame follows, without one more read.
    if (!reader.canRead()) break;
  }
  if (frames.empty()) return nullptr;
  // A single frame comes back as a still image with no frames, so isAnimated() is false for it.
  if (frames.size() == 1) return frames.front();
  return animated(std::move(frames), static_cast<double>(milliseconds) / 1000.0);
}

std::shared_ptr<Image> Image::blank(int pixelWidth, int pixelHeight, double scale) {
  // Negative sizes become 0, which yields a 0x0 image.
  QImage image(std::max(pixelWidth, 0), std::max(pixelHeight, 0), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return Impl::wrap(std::move(image), scale);
}

std::shared_ptr<Image> Image::fromArgb(int pixelWidth, int pixelHeight, std::span<const std::uint32_t> argb,
                                       double scale) {
  // The span must hold at least width × height values, and any beyond that are ignored. The
  // product is taken in size_t, not int.
  if (pixelWidth < 0 || pixelHeight < 0) return nullptr;
  const auto count = static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight);
  if (argb.size() < count) return nullptr;
  // Values are written as straight ARGB32, one row per scan line; wrap then converts them to
  // premultiplied.
  QImage image(pixelWidth, pixelHeight, QImage::Format_ARGB32);
  for (int y = 0; y < pixelHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::copy_n(argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth), pixelWidth, line);
  }
  return Impl::wrap(std::move(image), scale);
}

int Image::pixelWidth() const { return impl_->image.width(); }

int Image::pixelHeight() const { return impl_->image.height(); }

// For example, 200x100 pixels at scale 2 is 100x50 points.
Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

std::uint32_t Image::pixel(int x, int y) const {
  const QImage& image = impl_->image;
  if (!image.valid(x, y)) return 0;
  const QRgb value = image.pixel(x, y);
  // Premultiplied values are converted back, so callers always see straight ARGB; 0 outside the
  // image means transparent black.
  return image.format() == QImage::Format_ARGB32_Premultiplied ? qUnpremultiply(value) : value;
}

bool Image::isGreyscale() const { return impl_->image.format() == QImage::Format_Grayscale8; }

std::optional<std::vector<std::uint8_t>> Image::pngData() const { return encode(impl_->image, "PNG", -1); }

std::optional<std::vector<std::uint8_t>> Image::jpegData(double quality) const {
  // Clamped to 0…1 and rounded to a percent: 0.8 gives 80, and 1.7 gives 100.
  const int percent = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  return encode(impl_->image, "JPEG", percent);
}

bool Image::writePng(const std::string& path) const {
  const auto data = pngData();
  if (!data) return false;
  // An existing file is replaced. Success is judged after flushing, so a failed open or write
  // returns false.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
  return static_cast<bool>(file.flush());
}

std::shared_ptr<Image> Image::drawnInto(Size outputSize, Rect drawRect, double radians, double outputScale) const {
  // The size is rounded to whole pixels, with negatives clamped to 0; for example, 99.6 by -3
  // gives 100x0. That null image is not drawn into, but it is still returned.
  QImage output(static_cast<int>(std::lround(std::max(outputSize.width, 0.0))),
                static_cast<int>(std::lround(std::max(outputSize.height, 0.0))), QImage::Format_ARGB32_Premultiplied);
  output.fill(Qt::transparent);
  if (!output.isNull()) {
    QPainter painter(&output);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // QPainter rotates in degrees about the output's origin (0,0), and drawRect is placed in the
    // rotated coordinates.
    painter.rotate(radians * 180 / std::numbers::pi);
    painter.drawImage(QRectF(drawRect.x(), drawRect.y(), drawRect.width(), drawRect.height()), impl_->image);
  }
  return Impl::wrap(std::move(output), outputScale);
}

std::shared_ptr<Image> Image::copy() const {
  // The QImage copy shares its pixel data through Qt's implicit sharing, and frames are shared by
  // pointer.
  auto image = std::make_shared<Image>(std::make_unique<Impl>(Impl{impl_->image, impl_->opaque}), scale_);
  image->frames_ = frames_;
  image->duration_ = duration_;
  image->resourceName_ = resourceName_;
  image->capInsets_ = capInsets_;
  return image;
}

std::shared_ptr<Image> Image::withResourceName(std::string name) const {
  auto image = copy();
  image->resourceName_ = std::move(name);
  return image;
}

std::shared_ptr<Image> Image::resizableWithCapInsets(EdgeInsets capInsets) const {
  auto image = copy();
  image->capInsets_ = capInsets;
  return image;
}

std::shared_ptr<Image> Image::greyscale() const {
  // The result keeps the scale but has no frames, name or insets. Grayscale8 has no alpha, so wrap
  // marks it opaque.
  return Impl::wrap(impl_->image.convertToFormat(QImage::Format_Grayscale8), scale_);
}

}  // namespace platform
