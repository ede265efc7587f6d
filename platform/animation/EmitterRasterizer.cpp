#include "platform/animation/EmitterRasterizer.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/animation/EmitterSimulation.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/ImageImpl.h"

namespace ui {

namespace {

// Frames with fewer pixels to blend than this are drawn by the calling thread alone.
constexpr std::uint64_t kParallelPixels = 120000;
constexpr int kMostDrawingThreads = 8;

std::atomic<unsigned> drawingThreadLimitSetting{0};  // 0: the machine's cores

std::uint16_t tintChannel(double value) {
  return static_cast<std::uint16_t>(std::clamp(std::lround(value * 256.0), 0L, 256L));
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

}  // namespace

EmitterLayer::DrawStatistics EmitterLayer::Rasterizer::draw(const EmitterLayer& layer, const Simulation& simulation,
                                                            GraphicsContext& context) {
  DrawStatistics statistics;
  const double alpha = context.alpha();
  if (simulation.particles.size() == 0 || alpha <= 0) return statistics;
  context.flush();
  const std::optional<GraphicsContext::PixelTarget> pixels = context.pixelTarget();
  const Rect clip = context.deviceClip();
  int x0 = static_cast<int>(std::max(0.0, std::floor(clip.minX())));
  int y0 = static_cast<int>(std::max(0.0, std::floor(clip.minY())));
  int x1 = static_cast<int>(std::max(0.0, std::ceil(clip.maxX())));
  int y1 = static_cast<int>(std::max(0.0, std::ceil(clip.maxY())));
  if (pixels) x1 = std::min(x1, pixels->width), y1 = std::min(y1, pixels->height);
  if (x1 <= x0 || y1 <= y0) return statistics;

  const AffineTransform transform = context.transform();
  if (pyramids_.size() > 32) pyramids_.clear();  // pictures come and go rarely: start afresh
  makeItems(simulation, transform, alpha, Clip{x0, y0, x1, y1});
  statistics.particlesDrawn = items_.size();
  if (items_.empty()) return statistics;
  switch (layer.renderMode_) {
    case EmitterRenderMode::OldestLast: std::reverse(items_.begin(), items_.end()); break;
    case EmitterRenderMode::BackToFront:
      std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
      break;
    default: break;
  }
  bottom_ = y1;
  binItems(y0);
  const bool additive = layer.renderMode_ == EmitterRenderMode::Additive;

  if (pixels) {
    statistics.pixelsBlended = blendBands(Target{pixels->pixels, pixels->stride, 0, 0}, additive, y0);
    return statistics;
  }
  // No bitmap to write to: blend into one of our own and hand it to the context.
  QImage buffer(x1 - x0, y1 - y0, QImage::Format_ARGB32_Premultiplied);
  buffer.fill(0);
  const Target target{reinterpret_cast<std::uint32_t*>(buffer.bits()), static_cast<int>(buffer.bytesPerLine() / 4), x0, y0};
  statistics.pixelsBlended = blendBands(target, additive, y0);
  const std::shared_ptr<platform::Image> image = platform::Image::Impl::wrap(std::move(buffer));
  context.save();
  context.concat(transform.inverted());
  context.setAlpha(1);
  context.setBlendMode(additive ? platform::BlendMode::Additive : platform::BlendMode::Normal);
  context.drawImage(*image, Rect(x0, y0, x1 - x0, y1 - y0));
  context.restore();
  return statistics;
}

void EmitterLayer::Rasterizer::makeItems(const Simulation& simulation, const AffineTransform& t, double alpha,
                                         const Clip& clip) {
  items_.clear();
  estimatedPixels_ = 0;
  // What every particle of a cell shares: its picture and the size of a texel in points.
  cellPictures_.assign(simulation.nodes.size(), CellPicture{});
  for (std::size_t n = 0; n < simulation.nodes.size(); ++n) {
    const EmitterCell& cell = *simulation.nodes[n].cell;
    if (!cell.contents()) continue;
    SpritePyramid* pyramid = pyramidFor(cell.contents());
    if (pyramid->width() == 0 || pyramid->height() == 0) continue;
    cellPictures_[n] = CellPicture{pyramid, 1.0 / (cell.contentsScale() > 0 ? cell.contentsScale() : 1.0)};
  }
  const bool axisAligned = t.b == 0 && t.c == 0 && t.a > 0 && std::fabs(t.a - t.d) <= 1e-9 * t.a;
  const Simulation::Particles& p = simulation.particles;
  const std::size_t count = p.size();
  for (std::size_t i = 0; i < count; ++i) {
    const CellPicture& picture = cellPictures_[p.node[i]];
    if (!picture.pyramid) continue;
    const double a = clamp01(p.a[i]) * alpha;
    const double scale = p.scale[i];
    if (a < 1.0 / 512 || !(scale > 0)) continue;
    Item item;
    item.tint.a = tintChannel(a);
    item.tint.r = tintChannel(clamp01(p.r[i]) * a);
    item.tint.g = tintChannel(clamp01(p.g[i]) * a);
    item.tint.b = tintChannel(clamp01(p.b[i]) * a);
    if ((item.tint.a | item.tint.r | item.tint.g | item.tint.b) == 0) continue;
    item.depth = p.z[i];
    SpritePyramid& pyramid = *picture.pyramid;
    const double k = scale * picture.pointsPerTexel;
    const platform::Point centre = t.apply({p.x[i], p.y[i]});

    // Not turned (or looking the same at any turn) on a context that only scales: the picture at
    // the particle's size in whole pixels, placed on whole pixels.
    const double pixelsWide = k * t.a * pyramid.width();
    if (axisAligned && (p.rotation[i] == 0 || pyramid.isRadial()) && pixelsWide >= 0.5 &&
        pixelsWide < SpritePyramid::kWidestSized + 0.5) {
      const SpritePyramid::Sized& sized = pyramid.sizedFor(static_cast<int>(pixelsWide + 0.5));
      const double x = std::floor(centre.x - sized.width / 2.0 + 0.5), y = std::floor(centre.y - sized.height / 2.0 + 0.5);
      if (!clip.place(x, y, x + sized.width, y + sized.height, item)) continue;
      item.sized = &sized;
      item.left = static_cast<int>(x), item.top = static_cast<int>(y);
    } else if (!placeTurned(item, pyramid, t, k, p.rotation[i], centre, clip)) {
      continue;
    }
    items_.push_back(item);
    estimatedPixels_ += static_cast<std::uint64_t>(item.x1 - item.x0) * static_cast<std::uint64_t>(item.y1 - item.y0);
  }
}

bool EmitterLayer::Rasterizer::placeTurned(Item& item, SpritePyramid& pyramid, const AffineTransform& t, double k,
                                           double rotation, platform::Point centre, const Clip& clip) {
  // Source texels (about the picture's centre) to device pixels: the context's linear part, the
  // particle's rotation and its size.
  const double ct = std::cos(rotation), st = std::sin(rotation);
  const double m00 = k * (t.a * ct + t.c * st), m01 = k * (t.c * ct - t.a * st);
  const double m10 = k * (t.b * ct + t.d * st), m11 = k * (t.d * ct - t.b * st);
  const double det = m00 * m11 - m01 * m10;
  if (!(std::fabs(det) > 1e-12)) return false;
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
  item.a = i00 * sx;
  item.b = i01 * sx;
  item.c = (hw - i00 * centre.x - i01 * centre.y) * sx + 1;
  item.d = i10 * sy;
  item.e = i11 * sy;
  item.f = (hh - i10 * centre.x - i11 * centre.y) * sy + 1;
  item.inverseA = std::fabs(item.a) > 1e-12 ? 1 / item.a : 0;
  item.inverseD = std::fabs(item.d) > 1e-12 ? 1 / item.d : 0;
  item.du = fixed(item.a);
  item.dv = fixed(item.d);
  item.level = &level;
  return true;
}

bool EmitterLayer::Rasterizer::Clip::place(double left, double top, double right, double bottom, Item& item) const {
  left = std::max<double>(x0, left), right = std::min<double>(x1, right);
  top = std::max<double>(y0, top), bottom = std::min<double>(y1, bottom);
  if (!(left < right && top < bottom)) return false;  // off the clip (or not a number)
  item.x0 = static_cast<int>(left), item.x1 = static_cast<int>(right);
  item.y0 = static_cast<int>(top), item.y1 = static_cast<int>(bottom);
  return true;
}

void EmitterLayer::Rasterizer::binItems(int top) {
  const int bands = (bottom_ - top + kBandHeight - 1) / kBandHeight;
  bandStart_.assign(static_cast<std::size_t>(bands) + 1, 0);
  for (const Item& item : items_) {
    const int first = (item.y0 - top) / kBandHeight, last = (item.y1 - 1 - top) / kBandHeight;
    for (int b = first; b <= last; ++b) ++bandStart_[static_cast<std::size_t>(b) + 1];
  }
  for (std::size_t b = 1; b < bandStart_.size(); ++b) bandStart_[b] += bandStart_[b - 1];
  bandCursor_.assign(bandStart_.begin(), bandStart_.end() - 1);
  bandItems_.resize(bandStart_.back());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    const int first = (item.y0 - top) / kBandHeight, last = (item.y1 - 1 - top) / kBandHeight;
    for (int b = first; b <= last; ++b) bandItems_[bandCursor_[static_cast<std::size_t>(b)]++] = static_cast<std::uint32_t>(i);
  }
}

std::uint64_t EmitterLayer::Rasterizer::blendBand(const Target& target, bool additive, int band, int top) const {
  const int rowTop = top + band * kBandHeight, rowBottom = std::min(bottom_, rowTop + kBandHeight);
  std::uint64_t blended = 0;
  const std::uint32_t first = bandStart_[static_cast<std::size_t>(band)];
  const std::uint32_t last = bandStart_[static_cast<std::size_t>(band) + 1];
  for (std::uint32_t n = first; n < last; ++n) {
    const Item& item = items_[bandItems_[n]];
    const int y0 = std::max(item.y0, rowTop), y1 = std::min(item.y1, rowBottom);
    if (item.sized) {
      blended += blendRows(target, additive, item, y0, y1);
      continue;
    }
    const SpritePyramid::Level& level = *item.level;
    const double uHigh = level.width + 1, vHigh = level.height + 1;
    const int width = item.x1 - item.x0;
    // Texel coordinates at the centre of the item's first pixel of row y0, then row by row.
    const double x = item.x0 + 0.5, yc = y0 + 0.5;
    double u0 = item.a * x + item.b * yc + item.c, v0 = item.d * x + item.e * yc + item.f;
    const std::uint32_t* texels = level.pixels.data();
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y0 - target.originY) * target.stride -
                         target.originX + item.x0;
    for (int y = y0; y < y1; ++y, u0 += item.b, v0 += item.e, row += target.stride) {
      double lo = 0, hi = width;
      if (!narrow(u0, item.a, item.inverseA, 1, uHigh, lo, hi)) continue;
      if (!narrow(v0, item.d, item.inverseD, 1, vHigh, lo, hi)) continue;
      const int start = ceilNonNegative(lo), end = std::min(width, ceilNonNegative(hi));
      if (start >= end) continue;
      const spans::Span span{row + start, end - start, fixed(u0 + item.a * start), fixed(v0 + item.d * start),
                             item.du, item.dv, texels, level.stride};
      if (additive) {
        spans::addSpan(span, item.tint);
      } else {
        spans::overSpan(span, item.tint);
      }
      blended += static_cast<std::uint64_t>(end - start);
    }
  }
  return blended;
}

std::uint64_t EmitterLayer::Rasterizer::blendRows(const Target& target, bool additive, const Item& item, int y0,
                                                  int y1) {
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
    if (additive) {
      spans::addRun(run, item.tint);
    } else {
      spans::overRun(run, item.tint);
    }
    blended += static_cast<std::uint64_t>(end - start);
  }
  return blended;
}

std::uint64_t EmitterLayer::Rasterizer::blendBands(const Target& target, bool additive, int top) {
  const int bands = static_cast<int>(bandStart_.size()) - 1;
  const unsigned limit = drawingThreadLimitSetting.load(std::memory_order_relaxed);
  const int threads = std::min({bands, kMostDrawingThreads,
                                static_cast<int>(limit > 0 ? limit : std::max(1u, std::thread::hardware_concurrency()))});
  if (estimatedPixels_ < kParallelPixels || threads < 2) {
    std::uint64_t blended = 0;
    for (int b = 0; b < bands; ++b) blended += blendBand(target, additive, b, top);
    return blended;
  }
  // Bands are handed out one at a time to whoever asks next. Helpers that start after every band
  // is taken touch nothing but the job, which they share.
  struct Job {
    const Rasterizer* self;
    Target target;
    bool additive;
    int top, bands;
    std::atomic<int> next{0}, active{0};
    std::atomic<std::uint64_t> blended{0};
    void work() {
      for (int b = next.fetch_add(1); b < bands; b = next.fetch_add(1)) blended += self->blendBand(target, additive, b, top);
    }
  };
  auto job = std::make_shared<Job>();
  job->self = this, job->target = target, job->additive = additive, job->top = top, job->bands = bands;
  const platform::dispatch::QueuePtr queue = platform::dispatch::globalQueue(platform::dispatch::Priority::High);
  for (int h = 1; h < threads; ++h) {
    queue->async([job] {
      job->active.fetch_add(1);
      job->work();
      if (job->active.fetch_sub(1) == 1) job->active.notify_all();
    });
  }
  job->work();
  for (int active = job->active.load(); active != 0; active = job->active.load()) job->active.wait(active);
  return job->blended.load();
}

void EmitterLayer::setDrawingThreadLimit(unsigned threads) {
  drawingThreadLimitSetting.store(threads, std::memory_order_relaxed);
}

SpritePyramid* EmitterLayer::Rasterizer::pyramidFor(const std::shared_ptr<platform::Image>& image) {
  auto it = pyramids_.find(image.get());
  if (it != pyramids_.end()) return it->second.get();
  return pyramids_.emplace(image.get(), std::make_unique<SpritePyramid>(image)).first->second.get();
}

}  // namespace ui
