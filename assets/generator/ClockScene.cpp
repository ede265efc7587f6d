// The clock wallpaper: a dial with hands over a night-blue glow, and the time in digits.

#include <cmath>
#include <cstdio>

#include "assets/generator/CreativeScenes.h"
#include "assets/generator/Palette.h"

namespace assets::creative {

namespace {

struct ClockTime {
  int hour, minute, second;
  const char* day;
};

// Each variant shows one of these four times and days, cycling.
constexpr ClockTime kTimes[] = {
    {10, 8, 36, "Tuesday"}, {3, 40, 12, "Friday"}, {7, 22, 48, "Sunday"}, {12, 0, 5, "Monday"}};

Point along(Point c, double angle, double distance) {
  return {c.x + distance * std::cos(angle), c.y + distance * std::sin(angle)};
}

// A hand is one thick line from `back` behind the centre to `length` ahead of it along the angle.
void hand(GraphicsContext& context, Point c, double angle, double back, double length, double width, Color color) {
  strokeThickLine(context, along(c, angle, -back), along(c, angle, length), width, color);
}

}  // namespace

void clock(GraphicsContext& context, Size size, int variant) {
  const double w = size.width, h = size.height;
  // Wide canvases put the dial on the left with the digits beside it; others put the dial above
  // the digits.
  const bool wide = w > h;
  // Variants wrap around: variant 5 shows the second entry, 3:40:12 on Friday.
  const ClockTime& time = kTimes[static_cast<std::size_t>(variant) % std::size(kTimes)];

  context.fillRadialGradient(Rect(0, 0, w, h), {w * 0.45, h * 0.42}, std::max(w, h) * 0.8,
                             {{0, Color(0.14, 0.24, 0.44)}, {1, Color(0.02, 0.04, 0.09)}});
  const Point c = wide ? Point{w * 0.30, h * 0.50} : Point{w * 0.5, h * 0.37};
  // The radius is 36% of the shorter side in both layouts.
  const double r = wide ? h * 0.36 : w * 0.36;
  for (int ring = 1; ring <= 4; ++ring) strokeCircle(context, c, r * (1.12 + 0.3 * ring), Color(1, 1, 1, 0.06), 1);
  softDisc(context, c, r * 1.5, palette::kAccentBright.withAlpha(0.32));

  fillCircle(context, c, r, Color(0.97, 0.97, 0.96));
  strokeCircle(context, c, r, Color(0.68, 0.72, 0.80), r * 0.06);
  for (int tick = 0; tick < 60; ++tick) {
    // Angles start at -π/2, which is 12 o'clock because y points down, and run clockwise.
    const double angle = 2 * kPi * tick / 60 - kPi / 2;
    const bool hourTick = tick % 5 == 0;
    strokeThickLine(context, along(c, angle, r * (hourTick ? 0.76 : 0.86)), along(c, angle, r * 0.91),
                    r * (hourTick ? 0.05 : 0.016), hourTick ? palette::kInk : Color::withWhite(0.6));
  }
  // The hour hand creeps with the minutes: 10:08 gives (10 + 8/60) / 12 ≈ 0.84 of a turn, just
  // past the 10.
  const double hourAngle = ((time.hour % 12) + time.minute / 60.0) / 12 * 2 * kPi - kPi / 2;
  const double minuteAngle = (time.minute + time.second / 60.0) / 60 * 2 * kPi - kPi / 2;
  // The second hand ignores fractions and sits on a whole second.
  const double secondAngle = time.second / 60.0 * 2 * kPi - kPi / 2;
  const Color red(0.90, 0.22, 0.18);
  hand(context, c, hourAngle, r * 0.1, r * 0.5, r * 0.08, palette::kInk);
  hand(context, c, minuteAngle, r * 0.12, r * 0.76, r * 0.055, palette::kInk);
  hand(context, c, secondAngle, r * 0.22, r * 0.86, r * 0.02, red);
  fillCircle(context, c, r * 0.065, red);
  fillCircle(context, c, r * 0.025, Color::white());

  char digits[8];
  // Hours are not zero-padded but minutes are, giving "3:40" and "12:00"; the buffer holds up to
  // seven characters.
  std::snprintf(digits, sizeof digits, "%d:%02d", time.hour, time.minute);
  const Color sub(0.72, 0.82, 0.96);
  if (wide) {
    // In the wide layout the text block sits right of the dial, and the day is drawn 0.27 of the
    // height below the digits.
    const Rect text(w * 0.56, h * 0.26, w * 0.40, h * 0.30);
    drawCenteredText(context, digits, text, platform::Font::boldSystemFont(h * 0.22), Color::white());
    drawCenteredText(context, time.day, text.offsetBy(0, h * 0.27), platform::Font::systemFont(h * 0.09), sub);
  } else {
    const Rect text(0, h * 0.66, w, w * 0.2);
    drawCenteredText(context, digits, text, platform::Font::boldSystemFont(w * 0.18), Color::white());
    drawCenteredText(context, time.day, text.offsetBy(0, w * 0.17), platform::Font::systemFont(w * 0.065), sub);
  }
}

}  // namespace assets::creative
