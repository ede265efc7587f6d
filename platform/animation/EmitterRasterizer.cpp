#include "platform/animation/EmitterRasterizer.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>

#include "platform/animation/EmitterSimulation.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/ImageImpl.h"

namespace ui {

namespace {

// How much of a frame's blending is worth a thread: the drawing thread blends a frame alone up to
// twice this many pixels (of the particles' boxes), and one more thread joins for every further
// share. A share is some 3 to 4 ms of one core's work on the machines we measure on, so a frame is
// spread only when one core would spend half a 60 Hz frame or more on it (the fire sign burning as
// it does, at amount 2.0, stays on one thread; at the top of the screen it takes two), and then in
// few, large parts: stretches of neighbouring rows. More threads and smaller parts cost more CPU
// time than they save: every thread woken, and every one that must fetch the frame's rows and the
// particles' pictures into caches of its own, adds to it.
constexpr std::uint64_t kPixelsPerThread = 5000000;
// The stretches a thread's share of the rows is cut into, handed out in turn: few enough to stay
// large, enough that a thread held up by the machine does not hold up the frame (the others take
// the stretches it has not begun).
constexpr unsigned kStretchesPerThread = 4;
// Nor are frames of particles of fewer pixels than this on average spread: for small ones (sparks)
// the work of a particle is mostly handing its data from thread to thread (measured: a fireworks
// burst of 35000 sparks of about 45 pixels each took 57% more CPU time on eight threads for 14% less
// time a frame).
constexpr double kParallelPixelsPerParticle = 256;
// Particles are made into items in runs of this many; fewer than two runs' worth are made by the
// calling thread alone.
constexpr std::size_t kRunParticles = 2048;
constexpr unsigned kMostDrawingThreads = 8;
// The largest offscreen bitmap (a side, in pixels) for a context without one of its own.
constexpr int kMostOffscreenPixels = 4096;

std::atomic<unsigned> drawingThreadLimitSetting{0};  // 0: the cores the process may use
std::atomic<std::uint64_t> pixelsPerThreadSetting{kPixelsPerThread};

// lround(value x 256), kept within 0...256 (not a number: 0).
std::uint16_t tintChannel(double value) {
  const double scaled = value * 256.0;
  if (!(scaled > 0)) return 0;
  if (scaled >= 256) return 256;
  const int whole = static_cast<int>(scaled);
  return static_cast<std::uint16_t>(whole + (scaled - whole >= 0.5 ? 1 : 0));
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Narrows [lo, hi) to the steps t at which w0 + dw * t lies in [low, high).
bool narrow(double w0, double dw, double inverse, double low, double high, double& lo, double& hi) {
  if (inverse == 0) return w0 >= low && w0 < high;
  double t1 = (low - w0) * inverse, t2 = (high - w0) * inverse;
  if (dw < 0) std::swap(t1, t2);
  lo = std::max(lo, t1);
  hi = std::min(hi, t2);
  return lo < hi;
}

// 16.16 fixed point, rounded to nearest (by truncation of the value moved half a unit outward).
std::int32_t fixed(double value) { return static_cast<std::int32_t>(value * 65536.0 + (value < 0 ? -0.5 : 0.5)); }

// The smallest integer not below a value known to be at least 0.
int ceilNonNegative(double value) {
  const int truncated = static_cast<int>(value);
  return truncated + (static_cast<double>(truncated) < value ? 1 : 0);
}

// A device coordinate as a whole pixel within 0...limit (not a number: 0).
int pixelWithin(double value, int limit) {
  if (!(value > 0)) return 0;
  if (!(value < limit)) return limit;
  return static_cast<int>(value);
}

bool finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Whether the texels a span steps on from `first` (16.16) by `step`, `count` times, all lie in
// 0...last (the picture with its transparent border).
bool staysWithin(std::int32_t first, std::int32_t step, int count, int last) {
  const std::int64_t from = first, to = from + static_cast<std::int64_t>(step) * (count - 1);
  const std::int64_t limit = (static_cast<std::int64_t>(last) + 1) << 16;
  return from >= 0 && to >= 0 && from < limit && to < limit;
}

}  // namespace

unsigned EmitterLayer::Rasterizer::threadLimit() {
  const unsigned setting = drawingThreadLimitSetting.load(std::memory_order_relaxed);
  return std::min(setting > 0 ? setting : platform::dispatch::availableCores(), kMostDrawingThreads);
}

unsigned EmitterLayer::Rasterizer::threadsFor(std::uint64_t pixels, double pixelsPerParticle) {
  if (!(pixelsPerParticle >= kParallelPixelsPerParticle)) return 1;
  const std::uint64_t share = std::max<std::uint64_t>(1, pixelsPerThreadSetting.load(std::memory_order_relaxed));
  return static_cast<unsigned>(std::clamp<std::uint64_t>(pixels / share, 1, threadLimit()));
}

EmitterLayer::DrawStatistics EmitterLayer::Rasterizer::draw(const EmitterLayer& layer, const Simulation& simulation,
                                                            GraphicsContext& context) {
  DrawStatistics statistics;
  const double alpha = context.alpha();
  const std::size_t count = simulation.particles.size();
  if (count == 0 || !(alpha > 0)) return statistics;
  context.flush();
  std::optional<GraphicsContext::PixelTarget> pixels = context.pixelTarget();
  // A clip that is no rectangle on the target (set under a rotation): the particles go through a
  // bitmap of our own, which the context clips as it draws it.
  const std::optional<Rect> exactClip = context.exactDeviceClip();
  if (!exactClip) pixels.reset();
  const Rect deviceClip = exactClip ? *exactClip : context.deviceClip();
  const int width = pixels ? pixels->width : kMostOffscreenPixels;
  const int height = pixels ? pixels->height : kMostOffscreenPixels;
  Frame frame;
  frame.clip = Clip{pixelWithin(std::floor(deviceClip.minX()), width), pixelWithin(std::floor(deviceClip.minY()), height),
                    pixelWithin(std::ceil(deviceClip.maxX()), width), pixelWithin(std::ceil(deviceClip.maxY()), height)};
  const Clip& clip = frame.clip;
  if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return statistics;
  frame.transform = context.transform();
  const AffineTransform& t = frame.transform;
  frame.axisAligned = t.b == 0 && t.c == 0 && t.a > 0 && std::fabs(t.a - t.d) <= 1e-9 * t.a;
  frame.alpha = alpha;
  frame.bands = (clip.y1 - clip.y0 + kBandHeight - 1) / kBandHeight;

  if (pyramids_.size() > 32) pyramids_.clear();  // pictures come and go rarely: start afresh
  prepareCells(simulation);
  // Whether threads pay, and how many: the last frame told how much there is to blend.
  const unsigned makers = threadsFor(lastEstimatedPixels_, pixelsPerParticle_);
  frame.byDepth = layer.renderMode_ == EmitterRenderMode::BackToFront;
  const bool byDepth = frame.byDepth;
  runCount_ =
      makers > 1 && !byDepth && count >= 2 * kRunParticles ? std::min<std::size_t>(makers, count / kRunParticles) : 1;
  if (runs_.size() < runCount_) runs_.resize(runCount_);
  platform::dispatch::apply(
      runCount_,
      [&](std::size_t r) {
        Run& run = runs_[r];
        makeItems(simulation, frame, count * r / runCount_, count * (r + 1) / runCount_, run);
        if (byDepth) sortByDepth(run);
        binItems(run, frame);
      },
      makers);
  std::uint64_t estimatedPixels = 0;
  for (std::size_t r = 0; r < runCount_; ++r) {
    statistics.particlesDrawn += runs_[r].items.size();
    estimatedPixels += runs_[r].estimatedPixels;
  }
  lastEstimatedPixels_ = estimatedPixels;
  pixelsPerParticle_ = statistics.particlesDrawn > 0
                           ? static_cast<double>(estimatedPixels) / static_cast<double>(statistics.particlesDrawn)
                           : 0;
  if (statistics.particlesDrawn == 0) return statistics;

  const bool additive = layer.renderMode_ == EmitterRenderMode::Additive;
  const bool newestFirst = layer.renderMode_ == EmitterRenderMode::OldestLast;
  const spans::Blender& blender = spans::activeBlender();
  statistics.threads = std::min(threadsFor(estimatedPixels, pixelsPerParticle_), static_cast<unsigned>(frame.bands));
  const unsigned stretches =
      statistics.threads > 1 ? std::min(statistics.threads * kStretchesPerThread, static_cast<unsigned>(frame.bands))
                             : 1;
  splitBands(frame, stretches);
  const auto blendAll = [&](const Target& target) {
    stretchPixels_.assign(stretches, 0);
    platform::dispatch::apply(
        stretches,
        [&](std::size_t stretch) {
          for (int band = stretchStart_[stretch]; band < stretchStart_[stretch + 1]; ++band) {
            stretchPixels_[stretch] += blendBand(target, blender, additive, newestFirst, frame, band);
          }
        },
        statistics.threads);
    return std::accumulate(stretchPixels_.begin(), stretchPixels_.end(), std::uint64_t{0});
  };

  if (pixels) {
    statistics.pixelsBlended = blendAll(Target{pixels->pixels, pixels->stride, 0, 0});
    return statistics;
  }
  // No bitmap to write to: blend into one of our own and hand it to the context.
  QImage buffer(clip.x1 - clip.x0, clip.y1 - clip.y0, QImage::Format_ARGB32_Premultiplied);
  if (buffer.isNull()) return statistics;
  buffer.fill(0);
  statistics.pixelsBlended = blendAll(Target{reinterpret_cast<std::uint32_t*>(buffer.bits()),
                                             static_cast<int>(buffer.bytesPerLine() / 4), clip.x0, clip.y0});
  const std::shared_ptr<platform::Image> image = platform::Image::Impl::wrap(std::move(buffer));
  const platform::GraphicsStateScope saved(context);
  context.concat(t.inverted());
  context.setAlpha(1);
  context.setBlendMode(additive ? platform::BlendMode::Additive : platform::BlendMode::Normal);
  context.drawImage(*image, Rect(clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0));
  return statistics;
}

void EmitterLayer::Rasterizer::prepareCells(const Simulation& simulation) {
  // What every particle of a cell shares: its picture and the size of a texel in points.
  cellPictures_.assign(simulation.nodes.size(), CellPicture{});
  for (std::size_t n = 0; n < simulation.nodes.size(); ++n) {
    const EmitterCell& cell = *simulation.nodes[n].cell;
    if (!cell.contents()) continue;
    SpritePyramid* pyramid = pyramidFor(cell.contents());
    if (pyramid->width() == 0 || pyramid->height() == 0) continue;
    const double contentsScale = cell.contentsScale();
    cellPictures_[n] = CellPicture{pyramid, 1.0 / (contentsScale > 0 && std::isfinite(contentsScale) ? contentsScale : 1.0)};
  }
}

void EmitterLayer::Rasterizer::sortByDepth(Run& run) {
  std::vector<std::uint32_t> order(run.items.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&run](std::uint32_t a, std::uint32_t b) { return run.depths[a] < run.depths[b]; });
  std::vector<Item> sorted;
  sorted.reserve(order.size());
  for (const std::uint32_t i : order) sorted.push_back(run.items[i]);
  run.items = std::move(sorted);
}

void EmitterLayer::Rasterizer::makeItems(const Simulation& simulation, const Frame& frame, std::size_t begin,
                                         std::size_t end, Run& run) const {
  run.items.clear();
  run.turned.clear();
  run.depths.clear();
  run.estimatedPixels = 0;
  const AffineTransform& t = frame.transform;
  const Simulation::Particles& p = simulation.particles;
  for (std::size_t i = begin; i < end; ++i) {
    const CellPicture& picture = cellPictures_[p.node[i]];
    if (!picture.pyramid) continue;
    const double a = clamp01(p.a[i]) * frame.alpha;
    const double scale = p.scale[i];
    if (!(a >= 1.0 / 512) || !(scale > 0)) continue;
    Item item;
    item.tint.a = tintChannel(a);
    item.tint.r = tintChannel(clamp01(p.r[i]) * a);
    item.tint.g = tintChannel(clamp01(p.g[i]) * a);
    item.tint.b = tintChannel(clamp01(p.b[i]) * a);
    if ((item.tint.a | item.tint.r | item.tint.g | item.tint.b) == 0) continue;
    SpritePyramid& pyramid = *picture.pyramid;
    const double k = scale * picture.pointsPerTexel;
    const platform::Point centre = t.apply({p.x[i], p.y[i]});
    if (!std::isfinite(k) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) continue;

    // Not turned (or looking the same at any turn) on a context that only scales: the picture at
    // the particle's size in whole pixels, placed on whole pixels.
    const double pixelsWide = k * t.a * pyramid.width();
    if (frame.axisAligned && (p.rotation[i] == 0 || pyramid.isRadial()) && pixelsWide >= 0.5 &&
        pixelsWide < SpritePyramid::kWidestSized + 0.5) {
      const SpritePyramid::Sized& sized = pyramid.sizedFor(static_cast<int>(pixelsWide + 0.5));
      const double x = std::floor(centre.x - sized.width / 2.0 + 0.5), y = std::floor(centre.y - sized.height / 2.0 + 0.5);
      if (!frame.clip.place(x, y, x + sized.width, y + sized.height, item)) continue;
      item.sized = &sized;
      item.left = static_cast<int>(x), item.top = static_cast<int>(y);  // within a picture's size of the clip
    } else {
      Turned turned;
      if (!placeTurned(item, turned, pyramid, t, k, p.rotation[i], centre, frame.clip)) continue;
      item.left = static_cast<int>(run.turned.size());
      run.turned.push_back(turned);
    }
    run.items.push_back(item);
    if (frame.byDepth) run.depths.push_back(p.z[i]);
    run.estimatedPixels += static_cast<std::uint64_t>(item.x1 - item.x0) * static_cast<std::uint64_t>(item.y1 - item.y0);
  }
}

bool EmitterLayer::Rasterizer::placeTurned(Item& item, Turned& turned, SpritePyramid& pyramid, const AffineTransform& t,
                                           double k, double rotation, platform::Point centre, const Clip& clip) {
  // Source texels (about the picture's centre) to device pixels: the context's linear part, the
  // particle's rotation and its size.
  const double ct = std::cos(rotation), st = std::sin(rotation);
  const double m00 = k * (t.a * ct + t.c * st), m01 = k * (t.c * ct - t.a * st);
  const double m10 = k * (t.b * ct + t.d * st), m11 = k * (t.d * ct - t.b * st);
  const double det = m00 * m11 - m01 * m10;
  if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) return false;
  const double hw = pyramid.width() / 2.0, hh = pyramid.height() / 2.0;
  const double ex = std::fabs(m00) * hw + std::fabs(m01) * hh, ey = std::fabs(m10) * hw + std::fabs(m11) * hh;
  if (!clip.place(std::floor(centre.x - ex), std::floor(centre.y - ey), std::ceil(centre.x + ex),
                  std::ceil(centre.y + ey), item)) {
    return false;
  }
  const SpritePyramid::Level& level = pyramid.levelFor(std::sqrt(std::fabs(det)));
  if (level.width == 0 || level.height == 0) return false;
  // Device to source texels (inverse of m), then to the level's texels inside its border.
  const double i00 = m11 / det, i01 = -m01 / det, i10 = -m10 / det, i11 = m00 / det;
  const double sx = level.scaleX, sy = level.scaleY;
  Turned& m = turned;
  m.a = i00 * sx;
  m.b = i01 * sx;
  m.c = (hw - i00 * centre.x - i01 * centre.y) * sx + 1;
  m.d = i10 * sy;
  m.e = i11 * sy;
  m.f = (hh - i10 * centre.x - i11 * centre.y) * sy + 1;
  if (!finite(m.a, m.b, m.c, m.d) || !finite(m.e, m.f, 0, 0)) return false;
  m.inverseA = std::fabs(m.a) > 1e-12 ? 1 / m.a : 0;
  m.inverseD = std::fabs(m.d) > 1e-12 ? 1 / m.d : 0;
  m.du = fixed(std::clamp(m.a, -16384.0, 16384.0));
  m.dv = fixed(std::clamp(m.d, -16384.0, 16384.0));
  m.level = &level;
  return true;
}

bool EmitterLayer::Rasterizer::Clip::place(double left, double top, double right, double bottom, Item& item) const {
  if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom)) return false;
  left = std::max<double>(x0, left), right = std::min<double>(x1, right);
  top = std::max<double>(y0, top), bottom = std::min<double>(y1, bottom);
  if (!(left < right && top < bottom)) return false;  // off the clip
  item.x0 = static_cast<int>(left), item.x1 = static_cast<int>(right);
  item.y0 = static_cast<int>(top), item.y1 = static_cast<int>(bottom);
  return true;
}

void EmitterLayer::Rasterizer::binItems(Run& run, const Frame& frame) {
  const int top = frame.clip.y0;
  run.bandStart.assign(static_cast<std::size_t>(frame.bands) + 1, 0);
  for (const Item& item : run.items) {
    const int first = (item.y0 - top) / kBandHeight, last = (item.y1 - 1 - top) / kBandHeight;
    for (int b = first; b <= last; ++b) ++run.bandStart[static_cast<std::size_t>(b) + 1];
  }
  std::partial_sum(run.bandStart.begin(), run.bandStart.end(), run.bandStart.begin());
  run.bandItems.resize(run.bandStart.back());
  // Filled from each band's end backwards, so that the starts are where they were when done.
  std::vector<std::uint32_t>& cursor = run.bandStart;
  for (std::size_t i = run.items.size(); i-- > 0;) {
    const Item& item = run.items[i];
    const int first = (item.y0 - top) / kBandHeight, last = (item.y1 - 1 - top) / kBandHeight;
    for (int b = first; b <= last; ++b) run.bandItems[--cursor[static_cast<std::size_t>(b) + 1]] = static_cast<std::uint32_t>(i);
  }
  // cursor[b + 1] now holds band b's start: shift down by one.
  std::copy(cursor.begin() + 1, cursor.end(), cursor.begin());
  cursor.back() = static_cast<std::uint32_t>(run.bandItems.size());
}

void EmitterLayer::Rasterizer::splitBands(const Frame& frame, unsigned stretches) {
  stretchStart_.assign(stretches + 1, frame.bands);
  stretchStart_[0] = 0;
  if (stretches < 2) return;
  // The pixels of each band (the rows of the particles' boxes that lie in it), then cuts where the
  // running sum passes each stretch's part of the whole.
  std::vector<std::uint64_t>& weight = bandWeights_;
  weight.assign(static_cast<std::size_t>(frame.bands), 0);
  const int top = frame.clip.y0;
  for (std::size_t r = 0; r < runCount_; ++r) {
    for (const Item& item : runs_[r].items) {
      const auto width = static_cast<std::uint64_t>(item.x1 - item.x0);
      for (int y = item.y0; y < item.y1;) {
        const int band = (y - top) / kBandHeight, end = std::min(item.y1, top + (band + 1) * kBandHeight);
        weight[static_cast<std::size_t>(band)] += width * static_cast<std::uint64_t>(end - y);
        y = end;
      }
    }
  }
  const std::uint64_t total = std::accumulate(weight.begin(), weight.end(), std::uint64_t{0});
  std::uint64_t sum = 0;
  unsigned next = 1;
  for (int band = 0; band < frame.bands && next < stretches; ++band) {
    sum += weight[static_cast<std::size_t>(band)];
    while (next < stretches && sum * stretches >= total * next) stretchStart_[next++] = band + 1;
  }
}

std::uint64_t EmitterLayer::Rasterizer::blendBand(const Target& target, const spans::Blender& blender, bool additive,
                                                  bool newestFirst, const Frame& frame, int band) const {
  const int rowTop = frame.clip.y0 + band * kBandHeight, rowBottom = std::min(frame.clip.y1, rowTop + kBandHeight);
  std::uint64_t blended = 0;
  const auto blendItem = [&](const Run& run, const Item& item) {
    const int y0 = std::max(item.y0, rowTop), y1 = std::min(item.y1, rowBottom);
    blended += item.sized ? blendRows(target, blender, additive, item, y0, y1)
                          : blendTurned(target, blender, additive, item,
                                        run.turned[static_cast<std::size_t>(item.left)], y0, y1);
  };
  const auto b = static_cast<std::size_t>(band);
  if (!newestFirst) {
    for (std::size_t r = 0; r < runCount_; ++r) {
      const Run& run = runs_[r];
      for (std::uint32_t n = run.bandStart[b]; n < run.bandStart[b + 1]; ++n) blendItem(run, run.items[run.bandItems[n]]);
    }
  } else {
    for (std::size_t r = runCount_; r-- > 0;) {
      const Run& run = runs_[r];
      for (std::uint32_t n = run.bandStart[b + 1]; n-- > run.bandStart[b];) blendItem(run, run.items[run.bandItems[n]]);
    }
  }
  return blended;
}

std::uint64_t EmitterLayer::Rasterizer::blendTurned(const Target& target, const spans::Blender& blender, bool additive,
                                                    const Item& item, const Turned& m, int y0, int y1) {
  const SpritePyramid::Level& level = *m.level;
  const double uHigh = level.width + 1, vHigh = level.height + 1;
  const int width = item.x1 - item.x0;
  std::uint64_t blended = 0;
  // Texel coordinates at the centre of the item's first pixel of row y0, then row by row.
  const double x = item.x0 + 0.5, yc = y0 + 0.5;
  double u0 = m.a * x + m.b * yc + m.c, v0 = m.d * x + m.e * yc + m.f;
  const std::uint32_t* texels = level.pixels.data();
  std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y0 - target.originY) * target.stride -
                       target.originX + item.x0;
  for (int y = y0; y < y1; ++y, u0 += m.b, v0 += m.e, row += target.stride) {
    double lo = 0, hi = width;
    if (!narrow(u0, m.a, m.inverseA, 1, uHigh, lo, hi)) continue;
    if (!narrow(v0, m.d, m.inverseD, 1, vHigh, lo, hi)) continue;
    const int start = ceilNonNegative(lo), end = std::min(width, ceilNonNegative(hi));
    if (start >= end) continue;
    const double u = u0 + m.a * start, v = v0 + m.d * start;
    // Inside the picture by the narrowing; a texel over the edge (rounding, extreme numbers) is
    // never read.
    if (!(u > -1 && u < uHigh + 1 && v > -1 && v < vHigh + 1)) continue;
    const spans::Span span{row + start, end - start, fixed(u), fixed(v), m.du, m.dv, texels, level.stride};
    if (!staysWithin(span.u, span.du, span.count, level.width + 1) ||
        !staysWithin(span.v, span.dv, span.count, level.height + 1)) {
      continue;
    }
    (additive ? blender.addSpan : blender.overSpan)(span, item.tint);
    blended += static_cast<std::uint64_t>(end - start);
  }
  return blended;
}

std::uint64_t EmitterLayer::Rasterizer::blendRows(const Target& target, const spans::Blender& blender, bool additive,
                                                  const Item& item, int y0, int y1) {
  const SpritePyramid::Sized& sized = *item.sized;
  std::uint64_t blended = 0;
  const int from = item.x0 - item.left, to = item.x1 - item.left;  // columns of the picture shown
  std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y0 - target.originY) * target.stride -
                       target.originX + item.left;
  for (int y = y0; y < y1; ++y, row += target.stride) {
    const auto line = static_cast<std::size_t>(y - item.top);
    const int start = std::max<int>(from, sized.first[line]), end = std::min<int>(to, sized.end[line]);
    if (start >= end) continue;
    const spans::Run run{row + start, sized.pixels.data() + line * static_cast<std::size_t>(sized.width) + start,
                         end - start};
    (additive ? blender.addRun : blender.overRun)(run, item.tint);
    blended += static_cast<std::uint64_t>(end - start);
  }
  return blended;
}

void EmitterLayer::setDrawingThreadLimit(unsigned threads) {
  drawingThreadLimitSetting.store(threads, std::memory_order_relaxed);
}

void EmitterLayer::setPixelsPerDrawingThread(std::uint64_t pixels) {
  pixelsPerThreadSetting.store(pixels > 0 ? pixels : kPixelsPerThread, std::memory_order_relaxed);
}

SpritePyramid* EmitterLayer::Rasterizer::pyramidFor(const std::shared_ptr<platform::Image>& image) {
  auto it = pyramids_.find(image.get());
  if (it != pyramids_.end()) return it->second.get();
  return pyramids_.emplace(image.get(), std::make_unique<SpritePyramid>(image)).first->second.get();
}

}  // namespace ui
