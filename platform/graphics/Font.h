#pragma once
// Fonts and text measuring. Fonts are values: a family, a point size and a weight.

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

class Font {
 public:
  enum class Weight { UltraLight, Thin, Light, Regular, Medium, Bold };

  // The system font ("Helvetica Neue" on the phone; a free sans face here) of a point size.
  static Font systemFont(double pointSize);
  static Font boldSystemFont(double pointSize);
  // A font by the platform's name: a family ("Helvetica Neue LT Pro") or a PostScript-style name
  // ("HelveticaNeue-Light", "Helvetica-Bold"): the family in the style's weight, or a family of that
  // face alone named with its style ("Helvetica Neue Light"). nullopt when no such family is
  // installed or registered; callers that must draw fall back to the system font. Besides the
  // machine's families, the phone's "HelveticaNeue-Light" is always there: the library carries it.
  static std::optional<Font> named(std::string_view name, double pointSize);
  // Registers the fonts of a TrueType/OpenType file for this process; returns the families it
  // added, or nullopt when the file cannot be read (as fs::readFile reads pictures and fonts) or
  // is no font. The file's contents are taken at once (the file may go afterwards), and a file is
  // added once: registering it again answers the same families.
  static std::optional<std::vector<std::string>> registerFile(const std::string& path);
  static std::vector<std::string> familyNames();

  const std::string& familyName() const { return family_; }
  // The name as asked for (or the family), as the platform's fontName answers.
  const std::string& fontName() const { return name_; }
  double pointSize() const { return size_; }
  Weight weight() const { return weight_; }
  Font withSize(double pointSize) const;

  double ascender() const;
  double descender() const;  // negative, as on the phone
  double lineHeight() const;

  // The size the text takes when drawn in this font within `constraint` (wrapping at the width
  // for the wrapping modes; one line otherwise), rounded up to whole points.
  Size sizeOfText(std::string_view text,
                  Size constraint = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
                  LineBreakMode mode = LineBreakMode::WordWrap) const;

  friend bool operator==(const Font&, const Font&) = default;

 private:
  Font(std::string family, std::string name, double size, Weight weight)
      : family_(std::move(family)), name_(std::move(name)), size_(size), weight_(weight) {}
  std::string family_;
  std::string name_;
  double size_ = 17;
  Weight weight_ = Weight::Regular;
};

}  // namespace platform
