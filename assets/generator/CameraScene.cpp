// The camera wallpaper: a camera aiming at a QR code held in a scanner's brackets.

#include <cmath>

#include "assets/generator/CreativeScenes.h"
#include "assets/generator/SceneSupport.h"

namespace assets::creative {

namespace {

// The code is a 21 by 21 grid of modules; each finder square covers 7 by 7 of them at three
// corners.
constexpr int kModules = 21;  // a version 1 code

// True only inside the squares at (0,0), (14,0) and (0,14); the bottom-right corner has no square.
bool isFinder(int x, int y) {
  auto inFinder = [](int fx, int fy, int x0, int y0) { return fx >= x0 && fx < x0 + 7 && fy >= y0 && fy < y0 + 7; };
  return inFinder(x, y, 0, 0) || inFinder(x, y, kModules - 7, 0) || inFinder(x, y, 0, kModules - 7);
}

// Only meaningful for a module inside a finder square. Coordinates are taken local to the square
// (0 to 6), and ring is the distance to its nearest edge: ring 0 (the border) and rings 2 to 3
// (the 3 by 3 centre) are dark, ring 1 light. Example: (1,3) gives ring min(1,3,5,3) = 1, so
// light.
bool finderModule(int x, int y) {
  const int fx = x >= kModules - 7 ? x - (kModules - 7) : x, fy = y >= kModules - 7 ? y - (kModules - 7) : y;
  const int ring = std::min(std::min(fx, fy), std::min(6 - fx, 6 - fy));
  return ring != 1;
}

// A code-like pattern: the three finder squares, the timing lines and random modules.
void qrCode(GraphicsContext& context, Rect box, Random& random, Color ink) {
  // Module side in points, e.g. a box 210 wide gives 10.
  const double module = box.width() / kModules;
  for (int y = 0; y < kModules; ++y) {
    for (int x = 0; x < kModules; ++x) {
      bool dark;
      if (isFinder(x, y)) {
        dark = finderModule(x, y);
      } else if ((x == 7 || y == 7) && (x < 8 || y < 8) && (x < 8 || x >= kModules - 8) && (y < 8 || y >= kModules - 8)) {
        dark = false;  // the separators around the finder squares
      } else if (x == 6 || y == 6) {
        // Row and column 6 alternate, dark where x + y is even: (8,6) dark, (9,6) light.
        dark = (x + y) % 2 == 0;
      } else {
        // Draws from the shared generator in row-major order, so the pattern depends on every
        // earlier draw.
        dark = random.uniform() < 0.48;
      }
      // The 0.05 overlap keeps antialiased seams from showing between neighbouring dark modules.
      if (dark) context.fillRect(Rect(box.x() + x * module, box.y() + y * module, module + 0.05, module + 0.05), ink);
    }
  }
}

void brackets(GraphicsContext& context, Rect box, Color color, double length, double width) {
  const Point corners[4] = {{box.minX(), box.minY()}, {box.maxX(), box.minY()}, {box.maxX(), box.maxY()}, {box.minX(), box.maxY()}};
  for (const Point& c : corners) {
    // Arms point inward along the box's edges: from a min edge they go positive, from a max edge
    // negative.
    const double dx = c.x == box.minX() ? length : -length, dy = c.y == box.minY() ? length : -length;
    strokePolyline(context, {{c.x + dx, c.y}, c, {c.x, c.y + dy}}, width, color);
  }
}

void card(GraphicsContext& context, Point center, double side, double angle, int variant, Random& random) {
  // The translate and rotate apply to everything up to restore; without restore the camera body
  // would be drawn rotated too.
  context.save();
  context.translate(center.x, center.y);
  context.rotate(angle);
  const Rect sheet(-side / 2, -side / 2, side, side);
  // The shadow, offset by (2,4), is filled first so the white sheet covers all but its edge.
  context.fillRoundedRect(sheet.offsetBy(2, 4), side * 0.06, Color(0, 0, 0, 0.3));
  context.fillRoundedRect(sheet, side * 0.06, Color::white());
  const Rect code = sheet.insetBy(side * 0.1, side * 0.1);
  qrCode(context, code, random, Color(0.07, 0.08, 0.12));
  // The brackets sit outside the sheet, outset by 8% of its side.
  brackets(context, sheet.insetBy(-side * 0.08, -side * 0.08), Color(0.35, 1, 0.55), side * 0.16, side * 0.025);
  // variant % 4 puts the scan line at 30%, 43%, 56% or 69% of the code's height; variant 5 gives
  // 43%.
  const double scanY = code.minY() + code.height() * (0.3 + 0.13 * (variant % 4));
  // A band 6% of the side tall above the line, from clear at its top to 0.35 opacity at the line.
  context.fillLinearGradient(Rect(code.minX(), scanY - side * 0.06, code.width(), side * 0.06), {0, scanY - side * 0.06},
                             {0, scanY}, {{0, Color(1, 0.2, 0.2, 0)}, {1, Color(1, 0.2, 0.2, 0.35)}});
  context.fillRect(Rect(code.minX() - side * 0.04, scanY - 0.8, code.width() + side * 0.08, 1.6), Color(1, 0.25, 0.2));
  context.restore();
}

void cameraBody(GraphicsContext& context, Point center, double width) {
  // Parts are painted back to front: shadow, top hump, red button, body, dark band, flash window,
  // then the lens rings over them.
  const double height = width * 0.62;
  const Rect body(center.x - width / 2, center.y - height / 2, width, height);
  const Color shell(0.17, 0.18, 0.21);
  context.fillRoundedRect(body.offsetBy(0, 5), height * 0.16, Color(0, 0, 0, 0.3));
  // The hump is drawn before the body, so the body hides its lower part.
  context.fillRoundedRect(Rect(center.x - width * 0.18, body.minY() - height * 0.16, width * 0.36, height * 0.3), height * 0.08, shell);
  context.fillRoundedRect(Rect(body.minX() + width * 0.1, body.minY() - height * 0.09, width * 0.15, height * 0.14),
                          height * 0.04, Color(0.90, 0.26, 0.20));
  context.fillRoundedRect(body, height * 0.16, shell);
  context.fillRect(Rect(body.minX(), body.minY() + height * 0.36, width, height * 0.3), Color(0.11, 0.12, 0.14));
  context.fillRoundedRect(Rect(body.maxX() - width * 0.22, body.minY() + height * 0.1, width * 0.13, height * 0.14),
                          height * 0.03, Color(1, 0.95, 0.76));

  const Point lens{center.x, center.y + height * 0.04};
  // The lens radius is 40% of the body's height, a little below its centre.
  const double r = height * 0.40;
  fillCircle(context, lens, r, Color(0.62, 0.64, 0.68));
  fillCircle(context, lens, r * 0.88, Color(0.09, 0.09, 0.11));
  radialDisc(context, lens, r * 0.72,
             {{0, Color(0.20, 0.42, 0.72)}, {0.55, Color(0.06, 0.12, 0.30)}, {1, Color(0.02, 0.02, 0.05)}});
  strokeCircle(context, lens, r * 0.5, Color(0.4, 0.7, 1, 0.25), 1);
  softDisc(context, {lens.x - r * 0.25, lens.y - r * 0.25}, r * 0.22, Color(1, 1, 1, 0.6), 0.2);
}

}  // namespace

void camera(GraphicsContext& context, Size size, int variant) {
  const double w = size.width, h = size.height;
  const bool wide = w > h;
  // Each variant has its own seed and a hue shifted by 0.035, so the same variant always draws the
  // same picture.
  Random random(seedOf("camera") + static_cast<std::uint64_t>(variant));
  const double hue = 0.50 + 0.035 * variant;
  context.fillLinearGradient(Rect(0, 0, w, h), {0, 0}, {w, h}, {{0, hsv(hue, 0.75, 0.58)}, {1, hsv(hue + 0.1, 0.8, 0.28)}});
  // Background squares are 6% of the shorter side; about 30% of them get a faint white fill, and
  // these draws come before the card's, so they shape its code pattern.
  const double module = std::min(w, h) * 0.06;
  for (double y = 0; y < h; y += module) {
    for (double x = 0; x < w; x += module) {
      if (random.uniform() < 0.3) context.fillRect(Rect(x, y, module, module), Color(1, 1, 1, 0.05));
    }
  }
  // Landscape sizes put the card and camera side by side; portrait sizes stack them.
  if (wide) {
    card(context, {w * 0.73, h * 0.48}, h * 0.56, 0.14, variant, random);
    cameraBody(context, {w * 0.31, h * 0.56}, w * 0.40);
  } else {
    card(context, {w * 0.5, h * 0.30}, w * 0.58, -0.1, variant, random);
    cameraBody(context, {w * 0.5, h * 0.72}, w * 0.66);
  }
}

}  // namespace assets::creative
