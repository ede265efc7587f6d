// catalogue-pictures [--cameras <folder>] <bundle folder> <output folder>
//
// Draws the catalogue's pictures of one Creative wallpaper from its own plug-in, as frames of its
// presets drawn the way the bundle's thumbnails are (tools/WallpaperFrames.h: the wallpaper on an
// iPhone 5s, run on a manual clock, at the frame with the most light between 3 and 8 seconds in):
//
//   "si<row>.jpg"         the Creative list's picture, 640 by 360 pixels (320 by 180 points at
//                         scale 2): the first preset, the band of the screen where the wallpaper's
//                         subject is, at the moment with the most light in that band, with the
//                         wallpaper's title along its bottom
//   "ss<row + 1><n>.jpg"  the detail screen's thumbnails, 180 by 320 pixels: preset n (from 1), the
//                         whole screen at the moment of the bundle's own thumbnail of the preset
//
// into the output folder (Tapestra.app's generated resources). The row is the wallpaper's row of the
// Creative list, found by the bundle's name ("<Name>.bundle") in the Creative table, which also
// gives the number of thumbnails; the plug-in must offer exactly that many presets.
//
// --cameras names what the device's cameras see (a folder holding "back/" and "front.jpg", as the
// asset generator draws it): the camera wallpaper shows them. The manual clock starts at 12:00 UTC,
// which a clock shows in the time zone of the environment (TZ). The same bundle, camera pictures
// and zone always give the same pictures.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/FileManager.h"
#include "platform/graphics/GraphicsContext.h"
#include "shared/pictures/ListCaption.h"
#include "shared/tables/CreativeWallpapers.h"
#include "tools/WallpaperFrames.h"

namespace {

using wallpaper_frames::SBFProceduralWallpaperClass;

constexpr double kJpegQuality = 0.9;
const platform::Size kListPicture{320, 180};  // points, at scale 2
constexpr int kThumbnailWidth = 180, kThumbnailHeight = 320;
// The list picture's band shows less of the screen: its liveliest moment is looked for longer.
constexpr double kListLastCandidate = 20.0;

// Each wallpaper's list picture: its title and the top of the band it shows, in points of the
// 320 by 568 point screen (the band is 180 points high).
struct ListPicture {
  std::string_view bundleName;
  const char* title;
  double bandTop;
};
constexpr ListPicture kListPictures[] = {
    {"Tovarine", "Live Clock", 230},        // the face, in the middle of the sky
    {"Halvenor", "Golden Fireworks", 260},  // the skyline's top and the sky over it
    {"Murdelle", "Neon Fireworks", 260},    // the buildings on the shore and the sky over them
    {"Brenquil", "Fire Sign", 55},          // the sign's word and the top of its arch
    {"Ostrelid", "QR Camera", 150},         // the middle of the camera's picture
};

int fail(const std::string& message) {
  std::fprintf(stderr, "catalogue-pictures: %s\n", message.c_str());
  return 1;
}

bool writeJpeg(const std::shared_ptr<platform::Image>& image, const std::filesystem::path& path) {
  const auto bytes = image ? image->jpegData(kJpegQuality) : std::nullopt;
  if (!bytes || !platform::fs::writeFile(path.string(), *bytes)) {
    std::fprintf(stderr, "catalogue-pictures: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// A thumbnail of a whole screen's frame: the frame scaled to the thumbnail's height, centred (the
// screen is a fraction of a point wider than the thumbnail's shape).
std::shared_ptr<platform::Image> thumbnailOf(const platform::Image& frame) {
  const double width = kThumbnailHeight * frame.size().width / frame.size().height;
  return frame.drawnInto({kThumbnailWidth, kThumbnailHeight},
                         {(kThumbnailWidth - width) / 2, 0, width, static_cast<double>(kThumbnailHeight)});
}

// The list picture: the band of the screen's frame (drawn at scale 2), with the caption.
std::shared_ptr<platform::Image> listPictureOf(const platform::Image& frame, const ListPicture& picture) {
  platform::ImageContext bitmap(kListPicture, 2, true);
  platform::GraphicsContext& context = bitmap.context();
  context.drawImage(frame, {0, -picture.bandTop, frame.size().width, frame.size().height});
  ListCaption::drawCaption(context, kListPicture, picture.title);
  return bitmap.image();
}

}  // namespace

int main(int argc, char** argv) {
  std::string cameras;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--cameras") == 0) cameras = argv[2], first = 3;
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: catalogue-pictures [--cameras <folder>] <bundle folder> <output folder>\n");
    return 2;
  }
  const std::filesystem::path bundle = argv[first], output = argv[first + 1];

  const std::string name = bundle.filename().empty() ? bundle.parent_path().stem().string() : bundle.stem().string();
  std::optional<std::size_t> row;
  for (std::size_t i = 0; i < CreativeWallpapers::kRows.size(); ++i) {
    if (CreativeWallpapers::kRows[i].bundleName == name) row = i;
  }
  const ListPicture* listPicture = nullptr;
  for (const ListPicture& picture : kListPictures) {
    if (picture.bundleName == name) listPicture = &picture;
  }
  if (!row || listPicture == nullptr) return fail(bundle.string() + " holds no wallpaper of the Creative list");
  const std::size_t thumbnails = CreativeWallpapers::kRows[*row].thumbnailCount;

  const wallpaper_frames::Plugin plugin = wallpaper_frames::loadPlugin(bundle.string());
  if (plugin.principal == nullptr) return fail(plugin.error);
  const SBFProceduralWallpaperClass& principal = *plugin.principal;
  wallpaper_frames::Stage stage(cameras);
  if (!stage.ready()) return fail(stage.error());
  if (!platform::fs::createDirectory(output.string())) return fail("cannot make the folder " + output.string());

  const platform::Value presets = principal.presetWallpaperOptions();
  const platform::Array* list = presets.array();
  if (list == nullptr || list->size() != thumbnails) {
    return fail(bundle.string() + " offers " + std::to_string(list ? list->size() : 0) +
                " presets, the catalogue shows " + std::to_string(thumbnails));
  }
  const platform::Rect screen = wallpaper_frames::kTallDevice.screen;
  const std::string stem = "ss" + std::to_string(*row + 1);
  for (std::size_t i = 0; i < list->size(); ++i) {
    const platform::Value& preset = (*list)[i];
    const double moment = wallpaper_frames::liveliestMoment(principal, preset, screen);
    const auto frame = wallpaper_frames::frameAt(principal, preset, screen, moment, 1);
    if (!frame || !writeJpeg(thumbnailOf(*frame), output / (stem + std::to_string(i + 1) + ".jpg"))) {
      return fail("cannot draw preset " + std::to_string(i + 1) + " of " + bundle.string());
    }
  }

  const platform::Rect band{0, listPicture->bandTop, kListPicture.width, kListPicture.height};
  const double moment = wallpaper_frames::liveliestMoment(principal, (*list)[0], screen, band, kListLastCandidate);
  const auto frame = wallpaper_frames::frameAt(principal, (*list)[0], screen, moment, 2);
  if (!frame || !writeJpeg(listPictureOf(*frame, *listPicture), output / ("si" + std::to_string(*row) + ".jpg"))) {
    return fail("cannot draw the list picture of " + bundle.string());
  }
  std::printf("catalogue-pictures: %s: row %zu, %zu thumbnails\n", bundle.c_str(), *row, thumbnails);
  return 0;
}
