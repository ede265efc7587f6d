// Fonts: the system font, fonts by name (families and PostScript-style names), fonts registered
// from files, metrics and text measuring.

#include "platform/graphics/Font.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/FileManager.h"
#include "platform/graphics/FontImpl.h"
#include "platform/graphics/GuiApplication.h"

namespace platform {

namespace {

constexpr std::string_view kPhoneSystemFamily = "Helvetica Neue";
constexpr std::string_view kFallbackSystemFamily = "DejaVu Sans";

// The phone's faces that this library carries (made from free faces at build time, see
// platform/CMakeLists.txt), each in a family named by its PostScript name's family and style
// ("Helvetica Neue Light"), so that the system font keeps its regular face.
constexpr const char* kSystemFaces[] = {":/faces/HelveticaNeue-Light.ttf"};

void registerSystemFaces() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const char* face : kSystemFaces) QFontDatabase::addApplicationFont(QString::fromLatin1(face));
  });
}

// "Helvetica Neue" and "HelveticaNeue" both become "helveticaneue".
std::string normalized(std::string_view name) {
  std::string result;
  result.reserve(name.size());
  for (const char c : name) {
    if (c != ' ') result.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return result;
}

// The installed and registered families by normalised name, made on first use and anew after a
// registration.
class FamilyIndex {
 public:
  std::optional<std::string> find(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (!valid_) rebuild();
    const auto it = families_.find(normalized(name));
    if (it == families_.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::string> all() {
    std::lock_guard lock(mutex_);
    if (!valid_) rebuild();
    return names_;
  }
  void invalidate() {
    std::lock_guard lock(mutex_);
    valid_ = false;
  }

 private:
  void rebuild() {
    gui::ensureApplication();
    registerSystemFaces();
    families_.clear();
    names_.clear();
    for (const QString& family : QFontDatabase::families()) {
      std::string name = family.toStdString();
      families_.emplace(normalized(name), name);
      names_.push_back(std::move(name));
    }
    valid_ = true;
  }
  std::mutex mutex_;
  bool valid_ = false;
  std::unordered_map<std::string, std::string> families_;
  std::vector<std::string> names_;
};

FamilyIndex& familyIndex() {
  static FamilyIndex index;
  return index;
}

std::string systemFamily() {
  if (auto family = familyIndex().find(kPhoneSystemFamily)) return *family;
  return std::string(kFallbackSystemFamily);
}

// The weight named by the style part of a PostScript-style name ("Light", "UltraLightItalic").
Font::Weight weightOfStyle(std::string_view style) {
  const std::string s = normalized(style);
  auto has = [&s](std::string_view part) { return s.find(part) != std::string::npos; };
  if (has("ultralight") || has("extralight")) return Font::Weight::UltraLight;
  if (has("thin")) return Font::Weight::Thin;
  if (has("light")) return Font::Weight::Light;
  if (has("medium")) return Font::Weight::Medium;
  if (has("bold") || has("heavy") || has("black")) return Font::Weight::Bold;
  return Font::Weight::Regular;
}

}  // namespace

Font Font::systemFont(double pointSize) {
  std::string family = systemFamily();
  std::string name = family;
  return Font(std::move(family), std::move(name), pointSize, Weight::Regular);
}

Font Font::boldSystemFont(double pointSize) {
  std::string family = systemFamily();
  std::string name = family;
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  return Font(std::move(family), name + "-Bold", pointSize, Weight::Bold);
}

std::optional<Font> Font::named(std::string_view name, double pointSize) {
  if (name.empty()) return std::nullopt;
  if (auto family = familyIndex().find(name)) return Font(*family, std::string(name), pointSize, Weight::Regular);
  // A PostScript-style name, "Family-Style": the family in the style's weight, or else a family of
  // the style's face alone, named with the style ("HelveticaNeue-Light": "Helvetica Neue Light").
  const auto dash = name.rfind('-');
  if (dash == std::string_view::npos || dash == 0) return std::nullopt;
  const std::string_view familyPart = name.substr(0, dash), style = name.substr(dash + 1);
  auto family = familyIndex().find(familyPart);
  if (!family && !style.empty()) family = familyIndex().find(std::string(familyPart) + std::string(style));
  if (!family) return std::nullopt;
  return Font(*family, std::string(name), pointSize, weightOfStyle(style));
}

std::optional<std::vector<std::string>> Font::registerFile(const std::string& path) {
  // A file is added to the font database once per process; asking again answers the same families
  // (a screen that registers its font each time it is shown adds nothing more).
  static std::mutex mutex;
  static std::unordered_map<std::string, std::vector<std::string>> registered;
  std::error_code error;
  const std::string key = std::filesystem::weakly_canonical(path, error).string();
  std::lock_guard lock(mutex);
  if (const auto it = registered.find(key); it != registered.end()) return it->second;
  // The file's bytes are registered, not its name: the font stays usable whatever becomes of the file.
  const auto bytes = fs::readFile(path, fs::kPictureFileLimit);
  if (!bytes) return std::nullopt;
  const QByteArray data(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
  gui::ensureApplication();
  const int id = QFontDatabase::addApplicationFontFromData(data);
  if (id < 0) return std::nullopt;
  familyIndex().invalidate();
  std::vector<std::string> families;
  for (const QString& family : QFontDatabase::applicationFontFamilies(id)) families.push_back(family.toStdString());
  registered.emplace(key, families);
  return families;
}

std::vector<std::string> Font::familyNames() { return familyIndex().all(); }

Font Font::withSize(double pointSize) const { return Font(family_, name_, pointSize, weight_); }

double Font::ascender() const { return QFontMetricsF(detail::qtFont(*this), detail::referenceDevice()).ascent(); }

double Font::descender() const { return -QFontMetricsF(detail::qtFont(*this), detail::referenceDevice()).descent(); }

double Font::lineHeight() const {
  return QFontMetricsF(detail::qtFont(*this), detail::referenceDevice()).lineSpacing();
}

Size Font::sizeOfText(std::string_view text, Size constraint, LineBreakMode mode) const {
  const auto laidOut = detail::layOutPlainText(text, *this, constraint, TextAlignment::Left, mode);
  return {std::ceil(laidOut.used.width() - 1e-9), std::ceil(laidOut.used.height() - 1e-9)};
}

}  // namespace platform
