#pragma once
// What the programs of the device share in reading their command lines: the answer with the usage
// text, and a number read from an argument. Each program reads its own options; everything it
// does not take ends it with its usage before it starts.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace platform::commandline {

// The usage as the answer: with no complaint (--help) on standard output, status 0; else
// "<program>: <complaint>" and the usage on standard error, status 2 (the command line is wrong).
inline int answerWithUsage(std::string_view program, std::string_view usage, std::string_view complaint = {}) {
  if (complaint.empty()) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return 0;
  }
  const std::string text = std::string(program) + ": " + std::string(complaint) + "\n" + std::string(usage);
  std::fwrite(text.data(), 1, text.size(), stderr);
  return 2;
}

// The number an argument holds: all of its text, from `least` to `most` (and a whole one when
// `whole`); nullopt otherwise.
inline std::optional<double> number(const char* text, double least, double most, bool whole = false) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= least && value <= most)) return std::nullopt;
  if (whole && value != std::floor(value)) return std::nullopt;
  return value;
}

}  // namespace platform::commandline
