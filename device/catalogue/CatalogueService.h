#pragma once
// The catalogue service of the simulated device: a small HTTP server on loopback that answers as
// the catalogue server would.
//
//   GET /Kelto/updateTapestra.php        the update notice: the file "<root>/catalogue/notice.json"
//                                        as it stands (a notice of kind 0 when there is none)
//   GET /Kelto/package.php?wallpaper=<identifier>&<device parameters>
//                                        the package of a Creative wallpaper (its bundle name by the
//                                        application's table, CreativeWallpapers): the JSON object
//                                        {"State":{"Code":0},"Contents":{"url":".../packages/<name>.zip",
//                                        "sha256":"<hex>","signature":"<Base64>","wallpaper":"<identifier>",
//                                        "version":"<CFBundleVersion>","sealSignature":"<Base64>"}}:
//                                        "signature" the Ed25519 signature of the SHA-256's 32 bytes
//                                        (kept for earlier applications), "sealSignature" that of
//                                        PackageCheck::sealMessage (identifier, digest, version), both
//                                        with the signing key; the version is the CFBundleVersion of
//                                        the package's "<name>.bundle/Info.plist", read with the
//                                        package password. State.Code 1 and an "errorMsg" when the
//                                        wallpaper is unknown, its package is missing or gives no
//                                        version, or there is no signing key
//   GET /packages/<file>                 a file of the packages folder ("application/zip"), at the
//                                        package rate when one is set
//
// The JSON answers carry the content type "text/html", as the application expects of the
// catalogue server. Every request's target (path and query as sent) is recorded.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace catalogue {

struct Options {
  std::string root;      // the device root; "" serves no notice
  std::string packages;  // the packages folder; "" serves none
  int port = 0;          // 0: a free port
  std::string signingKey;  // file of the Ed25519 seed (64 hexadecimal digits); "" signs nothing
  std::size_t packageBytesPerSecond = 0;  // 0: packages at full speed
  // The password of the packages (to read their versions); "" takes the "PackagePassword" of the
  // application bundle in the device root ("<root>/Applications/Tapestra.app/Settings.plist").
  std::string packagePassword;
};

class CatalogueService {
 public:
  explicit CatalogueService(Options options);
  ~CatalogueService();  // stops serving
  CatalogueService(const CatalogueService&) = delete;
  CatalogueService& operator=(const CatalogueService&) = delete;

  // Binds 127.0.0.1 at the port of the options (0: a free one). The port, or -1 on failure (a
  // port already taken, by another catalogue service too, fails; bindError() says why).
  int bind();
  std::string bindError() const;
  // Serves on the calling thread until stop().
  void run();
  // Binds and serves on a thread of its own; the port, or -1.
  int startInBackground();
  void stop();

  // Why the signing key of the options could not be read ("" when it was, or none was given).
  const std::string& signingKeyError() const;

  int port() const { return port_; }
  std::string baseURL() const;  // "http://127.0.0.1:<port>"
  std::vector<std::string> requests() const;
  // Told of each request's method and target.
  void setRequestLogger(std::function<void(const std::string& line)> logger);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  int port_ = -1;
};

}  // namespace catalogue
