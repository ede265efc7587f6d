#pragma once
// Private to the platform library: the emitters' random numbers. A small permuted congruential
// generator (32-bit output from 64-bit state), seeded through a 64-bit mix so that neighbouring
// seeds give unrelated sequences. The same seed always gives the same sequence on every machine.

#include <cstdint>

namespace ui {

class ParticleRandom {
 public:
  explicit ParticleRandom(std::uint64_t seed = 0) { reseed(seed); }

  void reseed(std::uint64_t seed) {
    state_ = mix(seed) | 1u;
    increment_ = (mix(seed ^ 0x9e3779b97f4a7c15ull) << 1) | 1u;
    next();
  }

  std::uint32_t next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + increment_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
  }

  // Uniform in [0, 1).
  float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [-1, 1).
  float signedUnit() { return unit() * 2.0f - 1.0f; }
  // Uniform in [0, count).
  std::uint32_t below(std::uint32_t count) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(next()) * count) >> 32);
  }

 private:
  static std::uint64_t mix(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }

  std::uint64_t state_ = 0, increment_ = 1;
};

}  // namespace ui
