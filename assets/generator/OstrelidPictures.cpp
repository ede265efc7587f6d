// The pictures of the camera wallpaper, Ostrelid: what the device's cameras see and the bundle's
// thumbnails.
//
//   camera/back/frame<nn>.jpg   the back camera's view, a looped run of frames held by a slightly
//                               unsteady hand: a card with a real QR code on a wooden desk beside a
//                               coffee cup (the code reads "https://www.example.com/ostrelid")
//   camera/front.jpg            the front camera's view: a room with a window and a lamp
//   Ostrelid/ostrelid<n>.png    the four presets' thumbnails (160 by 284, @2x 320 by 568): the back
//                               or front camera's view as the wallpaper shows it, with a scanner's
//                               brackets where the preset reads codes
//   Ostrelid/ostrelid1-hero4.png, -hero5.png   the first preset on an iPhone 4S (640 by 960) and a
//                               4-inch screen (640 by 1136)
//
// The camera pictures are portrait, 720 by 1280 pixels, the shape of the phone's screen (see the
// device profile's "Cameras" entry).

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "assets/generator/Families.h"
#include "assets/generator/SceneSupport.h"

namespace assets {

namespace {

constexpr double kDesignWidth = 320;
constexpr double kDesignHeight = kDesignWidth * 16 / 9;  // the cameras' pictures, 9:16
constexpr int kCameraWidth = 720;
constexpr int kCameraHeight = 1280;
constexpr int kBackFrames = 12;
constexpr const char* kCodeText = "https://www.example.com/ostrelid";

// --- the back camera: a QR card on a desk ---

void woodenDesk(GraphicsContext& context, Size size) {
  Random random(seedOf("desk"));
  const double plank = 64;
  for (double x = -plank, i = 0; x < size.width + plank; x += plank, ++i) {
    const Color tone = hsv(0.075 + random.uniform(-0.008, 0.008), 0.55, 0.50 + random.uniform(-0.05, 0.05));
    context.fillLinearGradient(Rect(x, 0, plank, size.height), {x, 0}, {x + plank, 0},
                               {{0, lighter(tone, 0.06)}, {0.5, tone}, {1, darker(tone, 0.08)}});
    for (int grain = 0; grain < 14; ++grain) {
      const double gx = x + random.uniform(4, plank - 4);
      const double wobble = random.uniform(2, 6);
      std::vector<Point> line;
      for (double y = 0; y <= size.height; y += 24) line.push_back({gx + std::sin(y / 70 + grain) * wobble, y});
      strokePolyline(context, line, random.uniform(0.5, 1.4), darker(tone, random.uniform(0.12, 0.25)).withAlpha(0.5));
    }
    context.fillRect(Rect(x + plank - 1.2, 0, 1.2, size.height), darker(tone, 0.45));
  }
}

// The code's modules, drawn by zxing-cpp's encoder into `box` (black on white, no margin).
void realQRCode(GraphicsContext& context, Rect box, Color ink) {
  const ZXing::BitMatrix modules =
      ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(0).encode(std::string(kCodeText), 0, 0);
  const double module = box.width() / modules.width();
  for (int y = 0; y < modules.height(); ++y) {
    for (int x = 0; x < modules.width(); ++x) {
      if (modules.get(x, y)) {
        // A little over a module each, so that neighbours leave no seam between them.
        context.fillRect(Rect(box.x() + x * module, box.y() + y * module, module * 1.08, module * 1.08), ink);
      }
    }
  }
}

void qrCard(GraphicsContext& context, Point center, double width) {
  const double height = width * 1.3;
  context.save();
  context.translate(center.x, center.y);
  context.rotate(-0.07);
  const Rect card(-width / 2, -height / 2, width, height);
  for (int i = 4; i >= 1; --i) context.fillRoundedRect(card.offsetBy(i * 1.5, i * 2.5), 8, Color(0, 0, 0, 0.07));
  context.fillRoundedRect(card, 8, Color(0.98, 0.97, 0.95));
  const Rect code(card.minX() + width * 0.12, card.minY() + width * 0.12, width * 0.76, width * 0.76);
  realQRCode(context, code, Color(0.08, 0.09, 0.12));
  drawCenteredText(context, "SCAN ME", Rect(card.minX(), code.maxY() + width * 0.06, width, width * 0.13),
                   platform::Font::boldSystemFont(width * 0.1), Color(0.15, 0.17, 0.22));
  drawCenteredText(context, "www.example.com", Rect(card.minX(), code.maxY() + width * 0.2, width, width * 0.09),
                   platform::Font::systemFont(width * 0.065), Color(0.45, 0.47, 0.52));
  context.restore();
}

void coffeeCup(GraphicsContext& context, Point center, double radius) {
  fillCircle(context, {center.x + 6, center.y + 9}, radius * 1.5, Color(0, 0, 0, 0.18));
  fillCircle(context, center, radius * 1.45, Color(0.93, 0.92, 0.90));  // the saucer
  strokeCircle(context, center, radius * 1.2, Color(0.80, 0.79, 0.77), 1.2);
  const Point handle{center.x + radius * 1.05, center.y - radius * 0.55};
  strokeThickLine(context, {center.x + radius * 0.8, center.y - radius * 0.3}, handle, radius * 0.28,
                  Color(0.97, 0.97, 0.96));
  fillCircle(context, center, radius, Color(0.98, 0.98, 0.97));
  radialDisc(context, center, radius * 0.82,
             {{0, Color(0.72, 0.50, 0.30)}, {0.6, Color(0.55, 0.34, 0.18)}, {1, Color(0.30, 0.17, 0.08)}});
  softDisc(context, {center.x - radius * 0.2, center.y - radius * 0.15}, radius * 0.35, Color(0.95, 0.85, 0.70, 0.5));
}

void pen(GraphicsContext& context, Point from, Point to) {
  strokeThickLine(context, {from.x + 3, from.y + 5}, {to.x + 3, to.y + 5}, 11, Color(0, 0, 0, 0.18));
  strokeThickLine(context, from, to, 10, Color(0.10, 0.22, 0.45));
  strokeThickLine(context, from, {from.x + (to.x - from.x) * 0.12, from.y + (to.y - from.y) * 0.12}, 6,
                  Color(0.78, 0.78, 0.80));
}

void notebook(GraphicsContext& context, Point corner) {
  context.save();
  context.translate(corner.x, corner.y);
  context.rotate(0.35);
  const Rect page(0, 0, 200, 260);
  context.fillRect(page.offsetBy(4, 6), Color(0, 0, 0, 0.2));
  context.fillRect(page, Color(0.97, 0.96, 0.90));
  for (double y = 34; y < page.height(); y += 14)
    context.fillRect(Rect(0, y, page.width(), 0.8), Color(0.55, 0.70, 0.90, 0.7));
  context.fillRect(Rect(26, 0, 1, page.height()), Color(0.90, 0.35, 0.35, 0.8));
  for (double y = 12; y < page.height(); y += 18) strokeCircle(context, {-2, y}, 4.5, Color(0.45, 0.45, 0.48), 1.6);
  context.restore();
}

// Light from the window at the top left, and the lens's darker corners.
void lighting(GraphicsContext& context, Size size, Color light) {
  softDisc(context, {size.width * 0.1, size.height * 0.05}, size.height * 0.6, light);
  context.fillRadialGradient(Rect(0, 0, size.width, size.height), {size.width / 2, size.height / 2}, size.height * 0.62,
                             {{0.6, Color(0, 0, 0, 0)}, {1, Color(0, 0, 0, 0.35)}});
}

void backCameraView(GraphicsContext& context, Size size) {
  woodenDesk(context, size);
  pen(context, {size.width * 0.08, size.height * 0.86}, {size.width * 0.62, size.height * 0.97});
  coffeeCup(context, {size.width * 0.82, size.height * 0.16}, 44);
  notebook(context, {size.width * 0.80, size.height * 0.70});
  qrCard(context, {size.width * 0.48, size.height * 0.50}, size.width * 0.56);
  lighting(context, size, Color(1, 0.93, 0.78, 0.22));
}

// --- the front camera: a room ---

void frontCameraView(GraphicsContext& context, Size size) {
  const double w = size.width, h = size.height;
  verticalGradient(context, Rect(0, 0, w, h), {{0, Color(0.86, 0.80, 0.72)}, {1, Color(0.62, 0.55, 0.48)}});
  // A window with the sky and a tree, its light falling into the room.
  const Rect window(w * 0.08, h * 0.12, w * 0.46, h * 0.36);
  context.fillRect(window.insetBy(-7, -7), Color(0.95, 0.94, 0.92));
  verticalGradient(context, window, {{0, Color(0.45, 0.68, 0.92)}, {1, Color(0.80, 0.89, 0.97)}});
  context.save();
  context.clipToRect(window);
  softDisc(context, {window.maxX() - 30, window.maxY() - 20}, 70, Color(0.35, 0.55, 0.30, 0.8), 0.3);
  softDisc(context, {window.maxX() - 70, window.maxY() + 5}, 50, Color(0.30, 0.50, 0.28, 0.8), 0.3);
  context.restore();
  context.fillRect(Rect(window.midX() - 2.5, window.minY(), 5, window.height()), Color(0.95, 0.94, 0.92));
  context.fillRect(Rect(window.minX(), window.midY() - 2.5, window.width(), 5), Color(0.95, 0.94, 0.92));
  softDisc(context, {window.midX(), window.midY()}, w * 0.75, Color(1, 0.98, 0.9, 0.25));
  // A framed picture and a lamp on the right.
  const Rect frame(w * 0.66, h * 0.18, w * 0.26, h * 0.19);
  context.fillRect(frame.offsetBy(3, 4), Color(0, 0, 0, 0.15));
  context.fillRect(frame, Color(0.25, 0.18, 0.12));
  context.fillLinearGradient(
      frame.insetBy(6, 6), {0, frame.minY()}, {0, frame.maxY()},
      {{0, Color(0.95, 0.62, 0.35)}, {0.55, Color(0.88, 0.42, 0.40)}, {1, Color(0.25, 0.22, 0.40)}});
  fillCircle(context, {frame.midX() + 10, frame.minY() + frame.height() * 0.45}, 10, Color(1, 0.9, 0.6));
  const Point lamp{w * 0.58, h * 0.56};
  context.fillRect(Rect(lamp.x - 1, 0, 2, lamp.y - 30), Color(0.2, 0.2, 0.2));
  softDisc(context, lamp, 110, Color(1, 0.85, 0.55, 0.45), 0.1);
  fillContour(context,
              {{lamp.x - 14, lamp.y - 30}, {lamp.x + 14, lamp.y - 30}, {lamp.x + 34, lamp.y}, {lamp.x - 34, lamp.y}},
              Color(0.95, 0.88, 0.70));
  // A shelf of books below.
  Random random(seedOf("books"));
  const double shelfY = h * 0.78;
  double x = w * 0.06;
  while (x < w * 0.9) {
    const double bookWidth = random.uniform(12, 22), bookHeight = random.uniform(50, 78);
    context.fillRect(Rect(x, shelfY - bookHeight, bookWidth - 1.5, bookHeight),
                     hsv(random.uniform(0, 1), random.uniform(0.3, 0.6), random.uniform(0.35, 0.7)));
    x += bookWidth;
  }
  context.fillRect(Rect(0, shelfY, w, 10), Color(0.38, 0.26, 0.17));
  context.fillRect(Rect(0, shelfY + 10, w, h - shelfY - 10), Color(0.30, 0.22, 0.16, 0.35));
  lighting(context, size, Color(1, 1, 0.95, 0.12));
}

// --- pictures ---

using View = void (*)(GraphicsContext&, Size);

// A camera's view drawn to fill a picture of any shape (centred, as the wallpaper shows it), the
// picture moved by `shift` design points (a hand's unsteadiness).
Scene filled(View view, Point shift = {0, 0}) {
  return [view, shift](GraphicsContext& context, Size size) {
    context.save();
    context.clipToRect(Rect(0, 0, size.width, size.height));
    context.translate(shift.x, (size.height - kDesignHeight) / 2 + shift.y);
    view(context, {kDesignWidth, kDesignHeight});
    context.restore();
  };
}

// A scanner's brackets and its red line, over the middle of the view.
void scanner(GraphicsContext& context, Size size) {
  const double side = size.width * 0.66;
  const Rect box(size.width / 2 - side / 2, size.height / 2 - side / 2, side, side);
  context.fillRect(Rect(0, 0, size.width, size.height), Color(0, 0, 0, 0.18));
  const double length = side * 0.16;
  for (const Point corner : {Point{box.minX(), box.minY()}, Point{box.maxX(), box.minY()},
                             Point{box.maxX(), box.maxY()}, Point{box.minX(), box.maxY()}}) {
    const double dx = corner.x == box.minX() ? length : -length, dy = corner.y == box.minY() ? length : -length;
    strokePolyline(context, {{corner.x + dx, corner.y}, corner, {corner.x, corner.y + dy}}, side * 0.025,
                   Color(0.35, 1, 0.55));
  }
  const double lineY = box.minY() + box.height() * 0.42;
  context.fillLinearGradient(Rect(box.minX(), lineY - 26, box.width(), 26), {0, lineY - 26}, {0, lineY},
                             {{0, Color(1, 0.2, 0.2, 0)}, {1, Color(1, 0.2, 0.2, 0.3)}});
  context.fillRect(Rect(box.minX() + 6, lineY - 1, box.width() - 12, 2), Color(1, 0.3, 0.25));
}

// A preset's picture: the camera's view, with the scanner where the preset reads codes.
Scene preset(View view, bool readsCodes) {
  return [view, readsCodes](GraphicsContext& context, Size size) {
    filled(view)(context, size);
    if (readsCodes) scanner(context, size);
  };
}

}  // namespace

void addOstrelidPictures(Registry& registry) {
  registry.setFolder("camera");
  for (int frame = 0; frame < kBackFrames; ++frame) {
    const double phase = 2 * kPi * frame / kBackFrames;
    char name[32];
    std::snprintf(name, sizeof name, "back/frame%02d.jpg", frame + 1);
    registry.plainFile(
        name, kCameraWidth, kCameraHeight,
        designedAtWidth(kDesignWidth, filled(backCameraView, {1.5 * std::sin(phase), 1.0 * std::sin(2 * phase)})));
  }
  registry.plainFile("front.jpg", kCameraWidth, kCameraHeight, designedAtWidth(kDesignWidth, filled(frontCameraView)));

  registry.setFolder("Ostrelid");
  const struct {
    View view;
    bool readsCodes;
  } presets[] = {{backCameraView, true}, {frontCameraView, true}, {backCameraView, false}, {frontCameraView, false}};
  for (int n = 1; n <= 4; ++n) {
    const auto& p = presets[n - 1];
    registry.named("ostrelid" + std::to_string(n), {160, 284},
                   designedAtWidth(kDesignWidth, preset(p.view, p.readsCodes)));
  }
  registry.plainFile("ostrelid1-hero4.png", 640, 960, designedAtWidth(kDesignWidth, preset(backCameraView, true)));
  registry.plainFile("ostrelid1-hero5.png", 640, 1136, designedAtWidth(kDesignWidth, preset(backCameraView, true)));
}

}  // namespace assets
