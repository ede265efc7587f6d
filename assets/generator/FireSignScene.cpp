// The fire sign wallpaper: a neon sign reading "FIRE" with flames above it, on a brick wall.

#include <cmath>

#include "assets/generator/CreativeScenes.h"

namespace assets::creative {

namespace {

// Eight neon colours. The variant is taken modulo eight, so variant 9 gives the same colour as
// variant 1.
constexpr Color kNeon[] = {Color(1, 0.45, 0.10), Color(1, 0.22, 0.20), Color(0.20, 0.90, 1),  Color(1, 0.26, 0.80),
                           Color(0.6, 1, 0.22),  Color(1, 0.86, 0.20), Color(0.38, 0.52, 1), Color(0.72, 0.40, 1)};

// Draws the wall in three passes: a dark mortar fill, bricks inset by `gap` so the mortar shows
// between them, then a radial vignette that darkens towards the edges. Each brick takes one draw
// from `random`, so the brick count, which depends on `size`, changes the later draws in fireSign.
void bricks(GraphicsContext& context, Size size, Random& random) {
  context.fillRect(Rect(0, 0, size.width, size.height), Color(0.17, 0.10, 0.08));
  // Bricks are 7.5% of the shorter side. For 320 by 568 points, that gives bricks 24 tall and 55.2
  // wide.
  const double brickHeight = std::min(size.width, size.height) * 0.075, brickWidth = brickHeight * 2.3, gap = 0.8;
  int row = 0;
  for (double y = 0; y < size.height; y += brickHeight, ++row) {
    // Odd rows start half a brick to the left, giving a running bond with no gap at the left edge.
    for (double x = row % 2 ? -brickWidth / 2 : 0; x < size.width; x += brickWidth) {
      const Color color = mix(Color(0.33, 0.12, 0.08), Color(0.49, 0.20, 0.12), random.uniform());
      context.fillRect(Rect(x + gap, y + gap, brickWidth - 2 * gap, brickHeight - 2 * gap), color);
    }
  }
  // The vignette's alpha rises from 0.1 at the centre to 0.8 at 0.75 of the longer side.
  context.fillRadialGradient(Rect(0, 0, size.width, size.height), {size.width / 2, size.height / 2},
                             std::max(size.width, size.height) * 0.75,
                             {{0, Color(0, 0, 0, 0.1)}, {0.5, Color(0, 0, 0, 0.3)}, {1, Color(0, 0, 0, 0.8)}});
}

// A flame standing on `base`: a teardrop whose tip leans by `lean` widths.
Contour flameContour(Point base, double width, double height, double lean) {
  // The curve is traced as 72 points around a parameter t from 0 to 2π. At t = 0, `up` is 1 and
  // the point is the tip; at t = π, `up` is 0 and the point is the base.
  Contour contour;
  constexpr int kSteps = 72;
  for (int i = 0; i < kSteps; ++i) {
    const double t = 2 * kPi * i / kSteps;
    // The |sin(t/2)|^1.4 factor is 0 at the tip and 1 at the base. This keeps the top narrow and
    // the bottom round.
    const double across = std::sin(t) * std::pow(std::fabs(std::sin(t / 2)), 1.4);
    const double up = (std::cos(t) + 1) / 2;  // 1 at the tip, 0 at the bottom
    // The lean grows with up², so the base stays on `base` and only the tip is pushed sideways by
    // `lean` widths.
    contour.push_back({base.x + across * width / 2 + lean * width * up * up, base.y - up * height});
  }
  return contour;
}

// Draws a soft glow behind, then three nested teardrops from dark to bright. Each inner one is
// smaller, slightly raised and leans less, so the bright core sits inside the outer flame.
void flame(GraphicsContext& context, Point base, double width, double height, double lean) {
  softDisc(context, {base.x, base.y - height * 0.35}, height * 0.65, Color(1, 0.45, 0.1, 0.35));
  fillContour(context, flameContour(base, width, height, lean), Color(0.93, 0.28, 0.08));
  fillContour(context, flameContour({base.x, base.y - height * 0.02}, width * 0.72, height * 0.74, lean * 0.8),
              Color(1, 0.58, 0.10));
  fillContour(context, flameContour({base.x, base.y - height * 0.04}, width * 0.42, height * 0.45, lean * 0.5),
              Color(1, 0.90, 0.45));
}

}  // namespace

void fireSign(GraphicsContext& context, Size size, int variant) {
  const double w = size.width, h = size.height;
  const bool wide = w > h;
  // The seed depends only on the variant, so the same variant always redraws the same picture.
  Random random(seedOf("fire-sign") + static_cast<std::uint64_t>(variant));
  const Color neon = kNeon[static_cast<std::size_t>(variant) % std::size(kNeon)];
  bricks(context, size, random);

  // On a wide picture the board is 60% by 34% of the picture; on a tall one it is 80% by 17%.
  // Either way its top is at half the height.
  const Rect board = wide ? Rect(w * 0.2, h * 0.50, w * 0.6, h * 0.34) : Rect(w * 0.1, h * 0.50, w * 0.8, h * 0.17);
  const double radius = board.height() * 0.2;
  softDisc(context, board.center(), board.width() * 0.75, neon.withAlpha(0.28));
  context.fillRoundedRect(board.offsetBy(0, 3), radius, Color(0, 0, 0, 0.4));
  context.fillRoundedRect(board, radius, Color(0.07, 0.03, 0.03, 0.94));
  glowRoundedRect(context, board.insetBy(5, 5), radius * 0.7, neon, 2.2);

  const auto font = platform::Font::boldSystemFont(board.height() * 0.52);
  // A faint halo: the word is drawn 16 times, in eight directions 45° apart, at 1.6 and 3.2 points
  // out. The main text follows, brighter, on top.
  for (int ring = 1; ring <= 2; ++ring) {
    for (int i = 0; i < 8; ++i) {
      const double angle = kPi * i / 4;
      drawCenteredText(context, "FIRE", board.offsetBy(std::cos(angle) * ring * 1.6, std::sin(angle) * ring * 1.6), font,
                       neon.withAlpha(0.16));
    }
  }
  drawCenteredText(context, "FIRE", board, font, lighter(neon, 0.55));

  const double flameHeight = wide ? h * 0.36 : h * 0.2;
  // The flames stand 2 points above the board's top edge.
  const double baseY = board.minY() - 2;
  context.setBlendMode(platform::BlendMode::Normal);
  // The side flames sit at ±26% of the board's width and lean outward. The centre flame is the
  // largest, and it takes its lean from the last random draw.
  flame(context, {board.midX() - board.width() * 0.26, baseY}, flameHeight * 0.42, flameHeight * 0.62, -0.25);
  flame(context, {board.midX() + board.width() * 0.26, baseY}, flameHeight * 0.44, flameHeight * 0.7, 0.22);
  flame(context, {board.midX(), baseY}, flameHeight * 0.6, flameHeight, random.uniform(-0.15, 0.15));
}

}  // namespace assets::creative
