// The clock's chime "hourlychimebeg.m4a", shared by every wallpaper bundle: the opening phrase of an
// hour chime, four bell strokes (E5, C5, D5, G4) 0.6 s apart, the last one left to ring out, about
// four and a half seconds in all.
//
// Each stroke is a bell: a few inharmonic partials (hum, prime, tierce, quint, nominal and two
// upper ones), each decaying at its own rate, the higher ones faster, two of them slightly
// detuned against a twin so that the tone shimmers; a short soft thump marks the strike.

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/generator/Families.h"

namespace assets {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDuration = 4.6;       // seconds
constexpr double kStrokeSpacing = 0.6;  // seconds between strokes
constexpr double kFadeOut = 0.35;       // seconds of fade at the end
constexpr double kPeak = 0.8;

struct Partial {
  double ratio;      // frequency over the stroke's note
  double amplitude;
  double decay;      // seconds to fall to 1/e
};

// A bell tuned to its strike note: hum an octave below, the minor third (tierce) that gives a bell
// its plaintive colour, then the upper partials that make the attack bright.
constexpr Partial kPartials[] = {
    {0.5, 0.35, 2.6},   {1.0, 1.0, 1.9},    {1.0025, 0.45, 1.9}, {1.19, 0.42, 1.3},
    {1.5, 0.28, 1.0},   {2.0, 0.50, 0.85},  {2.004, 0.2, 0.85},  {2.61, 0.18, 0.45},
    {3.36, 0.12, 0.3},
};

constexpr double kNotes[] = {659.26, 523.25, 587.33, 392.00};  // E5, C5, D5, G4

// Deterministic noise for the strike (the same file at every build).
class Noise {
 public:
  double next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53) * 2 - 1;
  }

 private:
  unsigned long long state_ = 0x9e3779b97f4a7c15ull;
};

void addStroke(std::vector<double>& out, int sampleRate, double start, double note, double strength, Noise& noise) {
  const auto first = static_cast<std::size_t>(start * sampleRate);
  double thump = 0;
  for (std::size_t i = first; i < out.size(); ++i) {
    const double t = static_cast<double>(i - first) / sampleRate;
    const double attack = std::min(1.0, t / 0.004);  // 4 ms: no click
    double value = 0;
    for (const Partial& p : kPartials) {
      value += p.amplitude * std::exp(-t / p.decay) * std::sin(kTwoPi * note * p.ratio * t);
    }
    if (t < 0.03) {  // the hammer: low-passed noise, gone in 30 ms
      thump += (noise.next() - thump) * 0.08;
      value += thump * 1.5 * (1 - t / 0.03);
    }
    out[i] += strength * attack * value;
  }
}

std::vector<float> synthesizeChime(int sampleRate) {
  std::vector<double> mix(static_cast<std::size_t>(kDuration * sampleRate), 0.0);
  Noise noise;
  for (std::size_t n = 0; n < std::size(kNotes); ++n) {
    const bool last = n + 1 == std::size(kNotes);
    addStroke(mix, sampleRate, 0.02 + kStrokeSpacing * static_cast<double>(n), kNotes[n], last ? 1.0 : 0.8, noise);
  }
  double peak = 0;
  for (const double v : mix) peak = std::max(peak, std::abs(v));
  const double gain = peak > 0 ? kPeak / peak : 0;
  std::vector<float> samples(mix.size());
  const std::size_t fadeStart = mix.size() - static_cast<std::size_t>(kFadeOut * sampleRate);
  for (std::size_t i = 0; i < mix.size(); ++i) {
    double fade = 1;
    if (i >= fadeStart) fade = 1 - static_cast<double>(i - fadeStart) / static_cast<double>(mix.size() - fadeStart);
    samples[i] = static_cast<float>(mix[i] * gain * fade);
  }
  return samples;
}

}  // namespace

void addChimeSound(Registry& registry) {
  registry.setFolder("sounds");
  registry.sound("hourlychimebeg.m4a", 44100, synthesizeChime);
  registry.setFolder("app");
}

}  // namespace assets
