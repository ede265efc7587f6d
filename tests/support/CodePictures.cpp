/*
 * Draws codes with the external encoders qrencode and zint, each started by posix_spawnp with an
 * argument vector and writing a PNG into a fresh temporary folder, which is read back into an
 * Image before the folder is removed. The sample table is built once, on the first call, and each
 * entry draws only when its draw function is called. cameraPicture puts already drawn codes onto a
 * white canvas at given points, and centredIn works out the point that centres one code.
 */
#include "CodePictures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>

#include "platform/capture/MetadataObject.h"
#include "platform/foundation/FileManager.h"
#include "platform/graphics/GraphicsContext.h"

// The child gets this process's environment, so posix_spawnp looks the program up on the same
// PATH.
extern char** environ;

namespace testing_support {
namespace {

// Runs the program (looked up on PATH) with the arguments; true when it exits with 0.
bool run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // posix_spawnp takes char* const*, hence the const_cast; the pointers stay valid because
  // `arguments` outlives the call.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // A program that cannot be started, such as one missing from PATH, answers false without any
  // wait.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  // An exit by signal or with a nonzero status also answers false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs an encoder that writes the PNG file named by `output` and reads the picture back.
std::shared_ptr<platform::Image> encode(std::vector<std::string> arguments, const std::string& folder,
                                        const std::string& output) {
  const bool ran = run(arguments);
  // The file is read only after a clean exit, so a failed run yields nullptr even if it left a PNG
  // behind.
  auto picture = ran ? platform::Image::fromFile(output) : nullptr;
  // The folder is removed on every path, success or failure, after the picture has been read.
  platform::fs::removeItem(folder);
  if (!picture) std::fprintf(stderr, "%s made no picture\n", arguments.front().c_str());
  return picture;
}

}  // namespace

std::shared_ptr<platform::Image> qrencode(const std::string& text, int moduleSize) {
  const std::string folder = platform::fs::makeTemporaryDirectory("qrencode");
  const std::string output = folder + "/code.png";
  // "-m 4" gives the margin of 4 modules, and "--" ends the options, so text that begins with '-'
  // is still taken as data.
  return encode({"qrencode", "-t", "PNG", "-s", std::to_string(moduleSize), "-m", "4", "-o", output, "--", text},
                folder, output);
}

std::shared_ptr<platform::Image> zint(const std::string& symbology, const std::string& data, int scale,
                                      const std::vector<std::string>& extraArguments) {
  const std::string folder = platform::fs::makeTemporaryDirectory("zint");
  const std::string output = folder + "/code.png";
  std::vector<std::string> arguments = {"zint", "--barcode=" + symbology, "--scale=" + std::to_string(scale),
                                        "--output=" + output};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  // The data goes after the extra arguments, as the header promises.
  arguments.push_back("--data=" + data);
  return encode(std::move(arguments), folder, output);
}

const std::vector<SampleCode>& sampleCodes() {
  // For the EAN-13, EAN-8 and UPC-E entries the expected text is the input plus one more digit,
  // the check digit zint appends: "590123412345" is expected back as "5901234123457". The linear
  // codes use scale 1, Aztec scale 4, and the rest zint's default of 2.
  static const std::vector<SampleCode> codes = {
      {"QR", [] { return qrencode("https://example.com/scan?id=42"); }, av::MetadataObjectTypeQRCode,
       "https://example.com/scan?id=42"},
      {"EAN13", [] { return zint("EANX", "590123412345"); }, av::MetadataObjectTypeEAN13Code, "5901234123457"},
      {"EAN8", [] { return zint("EANX", "9638507"); }, av::MetadataObjectTypeEAN8Code, "96385074"},
      {"UPCE", [] { return zint("UPCE", "0123456"); }, av::MetadataObjectTypeUPCECode, "01234565"},
      {"Code39", [] { return zint("CODE39", "TAPESTRA-39", 1); }, av::MetadataObjectTypeCode39Code, "TAPESTRA-39"},
      {"Code93", [] { return zint("CODE93", "Code 93 text", 1); }, av::MetadataObjectTypeCode93Code, "Code 93 text"},
      {"Code128", [] { return zint("CODE128", "mailto:shop@example.com", 1); }, av::MetadataObjectTypeCode128Code,
       "mailto:shop@example.com"},
      {"PDF417", [] { return zint("PDF417", "PDF417 text"); }, av::MetadataObjectTypePDF417Code, "PDF417 text"},
      {"Aztec", [] { return zint("AZTEC", "Aztec text", 4); }, av::MetadataObjectTypeAztecCode, "Aztec text"},
  };
  return codes;
}

std::shared_ptr<platform::Image> cameraPicture(int width, int height, const std::vector<PlacedCode>& codes) {
  platform::ImageContext canvas({static_cast<double>(width), static_cast<double>(height)}, 1, true);
  auto& context = canvas.context();
  context.fillRect({0, 0, static_cast<double>(width), static_cast<double>(height)}, platform::Color::white());
  for (const PlacedCode& placed : codes) {
    // A null code, left by a failed encoder, is skipped, so the picture is still made without it.
    if (!placed.code) continue;
    const double w = placed.code->pixelWidth(), h = placed.code->pixelHeight();
    // Each code is drawn at its own pixel size, with no scaling.
    context.drawImage(*placed.code, {placed.at.x, placed.at.y, w, h});
  }
  return canvas.image();
}

platform::Point centredIn(const platform::Image& code, int width, int height) {
  // The integer division happens before the conversion: a 101-pixel width and a 40-pixel code give
  // (101 - 40) / 2 = 30.
  return {static_cast<double>((width - code.pixelWidth()) / 2), static_cast<double>((height - code.pixelHeight()) / 2)};
}

}  // namespace testing_support
