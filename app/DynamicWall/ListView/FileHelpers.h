#pragma once
// The file helpers of the Classic apply screen and the Creative detail screen: a cropped picture
// written over a file, a file copied over another, a file or folder removed. Each works through the
// file system first and falls back to the command-line tool ("rm -rf", "cp") when that fails; the
// tools run as argument vectors (no shell reads the paths), and a tool that exits with a status
// other than 0 is a failure.
//
// What is written over a file never removes it first: the new file is written beside it, flushed to
// the disk and renamed over it, so a write that fails (a full disk) leaves the old file byte for
// byte, and a crash leaves the old file or the new one whole. A folder in the way is moved aside
// and removed only once the new file stands.
//
// Paths are host paths (resolve device paths with platform::DevicePath first). Pictures are decoded
// at scale 1; rectangles and sizes are in pixels, origin top left. The helpers keep no state and run
// on the caller's thread. Failures return false and leave a console line.

#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace FileHelpers {

// Crops the picture at `source` to `corpRect` and writes it as PNG over `destPath`. A ".jpg"
// source is unscrambled first when `isEncrypt` (a scrambled image asset, with the main bundle's
// asset key); any other source is read as it is. Where the rectangle reaches past the picture, the
// result is transparent. A source that gives no picture (missing, cut off, scrambled with another
// key, no picture at all) writes nothing, and neither does a write that fails: the destination
// then stays as it was. True when the PNG was written.
bool cropAndSaveImageFile(const std::string& source, platform::Rect corpRect, const std::string& destPath,
                          bool isEncrypt);
bool cropAndSaveImageFile(const std::string& source, platform::Rect corpRect, const std::string& destPath);

// Copies a file over `destPath`. False when the source is missing or the copy failed after its
// command-line fallback (which copies beside the destination too); the destination then stays as
// it was.
bool copyFile(const std::string& source, const std::string& destPath);
// Removes a file, or a folder with its contents. True when nothing was there; false when the
// removal failed after its command-line fallback.
bool removeFile(const std::string& path);

// The command-line fallbacks: "rm -rf <path>" and "cp <source> <dest>". True when the tool exited
// with status 0.
bool removeFileWithCmd(const std::string& path);
bool copyFileWithCmd(const std::string& source, const std::string& dest);

// The picture at `source` scaled into `enlargeSize` (aspect kept, centred) and written as PNG over
// `destPath`. True when the PNG was written.
bool enlargeAndSaveImageFile(const std::string& source, platform::Size enlargeSize, const std::string& destPath);
// The picture drawn into a transparent picture of `size`: scaled by the smaller of the two axis
// factors and centred on the axis that has room. nullptr (and a console line) without a picture.
std::shared_ptr<platform::Image> resizeImageToSize(platform::Size size, const std::shared_ptr<platform::Image>& image);

// The image-crop facility the helpers use: the picture itself when the rectangle is the whole
// picture, else a transparent picture of the rectangle's size with the picture drawn at minus the
// rectangle's origin (a missing picture gives a wholly transparent one).
std::shared_ptr<platform::Image> croppedImage(const std::shared_ptr<platform::Image>& image, platform::Rect rect);

}  // namespace FileHelpers
