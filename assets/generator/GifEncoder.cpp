// Animated GIF encoding over giflib's sequential writer.

#include "assets/generator/GifEncoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace assets {

namespace {

// Index 0 is reserved as the transparent colour, and the ink ramp uses indexes 1 to 255.
constexpr int kTransparentIndex = 0;
constexpr int kInkLevels = 255;  // palette entries 1...255: white to ink

// giflib's output callback appends each chunk to the vector passed to EGifOpen. It reports the
// full length as written.
int writeToVector(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

// Level 1 is white (t = 0), and level 255 is the ink itself (t = 1). For an ink red of 0.2, level
// 128 has t = 0.5, giving a red of 1 − 0.8 × 0.5 = 0.6, which is 153.
std::array<GifColorType, 256> inkPalette(platform::Color ink) {
  std::array<GifColorType, 256> palette{};
  auto channel = [](double white, double inkValue, double t) {
    return static_cast<GifByteType>(std::lround(std::clamp(white + (inkValue - white) * t, 0.0, 1.0) * 255));
  };
  palette[kTransparentIndex] = {255, 255, 255};
  for (int level = 1; level <= kInkLevels; ++level) {
    const double t = static_cast<double>(level - 1) / (kInkLevels - 1);
    palette[static_cast<std::size_t>(level)] = {channel(1, ink.r, t), channel(1, ink.g, t), channel(1, ink.b, t)};
  }
  return palette;
}

// The palette index of one pixel: transparent when (almost) nothing was drawn, else the ink level
// closest to the pixel laid over white.
GifPixelType indexOf(std::uint32_t argb, platform::Color ink) {
  const double alpha = (argb >> 24 & 0xff) / 255.0;
  // An alpha byte of 10 or less (below 0.04) gives a transparent pixel.
  if (alpha < 0.04) return kTransparentIndex;
  const double rgb[3] = {(argb >> 16 & 0xff) / 255.0, (argb >> 8 & 0xff) / 255.0, (argb & 0xff) / 255.0};
  const double inkRgb[3] = {ink.r, ink.g, ink.b};
  // Over white: c = 1 - alpha * (1 - pixel); project it on the line from white to the ink.
  double dot = 0, length = 0;
  for (int i = 0; i < 3; ++i) {
    const double over = 1 - alpha * (1 - rgb[i]);
    dot += (1 - over) * (1 - inkRgb[i]);
    length += (1 - inkRgb[i]) * (1 - inkRgb[i]);
  }
  // This measures how far the pixel, laid over white, has moved along the line from white towards
  // the ink. For a black ink and a black pixel at half alpha: over = 0.5 for each channel, dot =
  // 1.5, length = 3, t = 0.5, and the index is 1 + 127 = 128. A white ink has a zero-length line,
  // so alpha alone is used.
  const double t = length > 0 ? std::clamp(dot / length, 0.0, 1.0) : alpha;
  return static_cast<GifPixelType>(1 + std::lround(t * (kInkLevels - 1)));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodeAnimatedGif(const std::vector<std::shared_ptr<platform::Image>>& frames,
                                                           int frameDelay, platform::Color ink) {
  // Every frame must exist and match the first frame's pixel size.
  if (frames.empty() || !frames.front()) return std::nullopt;
  const int width = frames.front()->pixelWidth(), height = frames.front()->pixelHeight();
  for (const auto& frame : frames) {
    if (!frame || frame->pixelWidth() != width || frame->pixelHeight() != height) return std::nullopt;
  }

  std::vector<std::uint8_t> out;
  int error = 0;
  // `out` is the callback's target, so it must outlive `gif`. It is returned only after
  // EGifCloseFile has written the last bytes.
  GifFileType* gif = EGifOpen(&out, writeToVector, &error);
  if (!gif) return std::nullopt;
  bool ok = true;
  const auto palette = inkPalette(ink);
  ColorMapObject* colorMap = GifMakeMapObject(256, palette.data());
  // Selects GIF89a, which the extension blocks below need.
  EGifSetGifVersion(gif, true);
  // A colour resolution of 8 matches the 256-entry palette. Index 0 doubles as the background.
  ok = ok && colorMap && EGifPutScreenDesc(gif, width, height, 8, kTransparentIndex, colorMap) == GIF_OK;

  // Loop for ever (the application extension "NETSCAPE2.0", sub-block 1 with a loop count of 0).
  static const GifByteType kLoopName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopForever[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof kLoopName, kLoopName) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_OK &&
       EGifPutExtensionTrailer(gif) == GIF_OK;

  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (const auto& frame : frames) {
    if (!ok) break;
    GraphicsControlBlock control{};
    // Each frame clears its area to the background before the next one is shown. This keeps
    // transparent pixels from revealing the previous frame.
    control.DisposalMode = DISPOSE_BACKGROUND;
    // In GIF, the delay is counted in hundredths of a second.
    control.DelayTime = frameDelay;
    control.TransparentColor = kTransparentIndex;
    GifByteType extension[4];
    const auto extensionLength = EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionLength), extension) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    // The line buffer is reused for every row. Writing stops at the first failed row.
    for (int y = 0; ok && y < height; ++y) {
      for (int x = 0; x < width; ++x) line[static_cast<std::size_t>(x)] = indexOf(frame->pixel(x, y), ink);
      ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
  }
  // The close runs even after a failure, so the writer is always closed. A failed close also makes
  // the result nullopt.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  GifFreeMapObject(colorMap);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace assets
