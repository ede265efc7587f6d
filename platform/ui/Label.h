#pragma once
// The label: read-only text in one font and colour, drawn vertically centred in the bounds. One
// line by default; `numberOfLines` 0 wraps without limit. Labels take no touches unless user
// interaction is switched on.

#include <string>

#include "platform/graphics/Font.h"
#include "platform/ui/View.h"

namespace ui {

using platform::Font;
using platform::LineBreakMode;
using platform::TextAlignment;

enum class BaselineAdjustment { AlignBaselines, AlignCenters, None };

class Label : public View {
 public:
  explicit Label(Rect frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(Font font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color color);
  // Used instead of the text colour while the label is highlighted (the text colour when unset).
  std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> color);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // A disabled label draws its text dimmed.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);
  BaselineAdjustment baselineAdjustment() const { return baselineAdjustment_; }
  void setBaselineAdjustment(BaselineAdjustment adjustment) { baselineAdjustment_ = adjustment; }

  // The rectangle the text takes inside `bounds` with at most `numberOfLines` lines (0: no
  // limit): measured by the font, no wider or taller than the bounds, vertically centred.
  Rect textRectForBounds(Rect bounds, int numberOfLines) const;
  // Draws the text into a rectangle (the text rectangle of the bounds when drawn by the view).
  virtual void drawTextInRect(GraphicsContext& context, Rect rect);

  // One line: the whole text's size; more lines: wrapped at `size.width` (no limit when 0).
  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, Rect rect) override;
  std::string className() const override { return "UILabel"; }
  void describe(platform::Dictionary& into) const override;

 private:
  // The size of the text wrapped within `constraint` and limited to the number of lines.
  Size measure(Size constraint, int numberOfLines) const;
  LineBreakMode drawingMode() const;

  std::string text_;
  Font font_;
  Color textColor_ = Color::black();
  std::optional<Color> highlightedTextColor_;
  bool highlighted_ = false;
  bool enabled_ = true;
  TextAlignment alignment_ = TextAlignment::Left;
  int numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
  BaselineAdjustment baselineAdjustment_ = BaselineAdjustment::AlignBaselines;
};

}  // namespace ui
