#pragma once
// The rich-text label of the question-and-answer guide. Each new text is laid out and drawn off the
// main thread, on a serial queue made for that render, into an opaque bitmap of the label's size at
// the screen's scale; the main queue only sets the picture. While rendering it colours mentions
// ("@" and 2 to 24 ideographs, letters, digits, "_" or "-"), topics (text between two "#") and
// links to the two link hosts (the settings "LinkShortHost" and "LinkSocialHost"). A finger on a
// coloured piece draws it in the touch colour while it is down and 0.2 s after; when the finger
// lifts, the delegate gets the piece.
//
// A render works on a copy of the label's state taken on the main thread when it starts, and hands
// back its picture together with the layout and the pieces of that same text. Every render carries
// a number; one that a later render has overtaken is dropped, so the text set last is the one that
// stays on screen, and touches are tested against the layout and pieces of the text on screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/RegularExpression.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class GCDLabelDelegate {
 public:
  virtual ~GCDLabelDelegate() = default;
  // The coloured piece under the finger when it lifted.
  virtual void GCDLabelCallback(const std::string& text) { (void)text; }
};

class GCDLabel : public ui::View {
 public:
  // Pieces found by the patterns, and the one under the finger.
  static constexpr platform::Color kPieceColor{44.0 / 255, 142.0 / 255, 224.0 / 255};
  static constexpr platform::Color kTouchColor{224.0 / 255, 44.0 / 255, 86.0 / 255};
  static constexpr double kHighlightHoldSeconds = 0.2;

  explicit GCDLabel(ui::Rect frame = {});

  const std::string& text() const { return text_; }
  // Renders the text; an empty text does nothing (what is shown stays), and so does the text
  // already shown.
  void setText(std::string text);
  platform::TextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(platform::TextAlignment alignment) { textAlignment_ = alignment; }
  platform::Color textColor() const { return textColor_; }
  void setTextColor(platform::Color color) { textColor_ = color; }
  const platform::Font& font() const { return font_; }
  void setFont(platform::Font font) { font_ = std::move(font); }
  int lineSpace() const { return lineSpace_; }
  void setLineSpace(int points) { lineSpace_ = points; }
  // Observed, not owned: the screen that holds this label's table is its delegate.
  std::shared_ptr<GCDLabelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GCDLabelDelegate> delegate) { delegate_ = std::move(delegate); }

  // Empties the label: no picture, no text, no pieces; renders still running are dropped. For a
  // reused cell whose new row has no text.
  void clear();

  void highlightWord();
  void backToNormal();
  bool isHighlighting() const { return highlighting_; }
  std::optional<platform::TextRange> currentRange() const { return currentRange_; }

  // What is on screen: the pieces coloured in it and its layout (empty before the first render).
  const std::string& shownText() const { return shown_.text; }
  const std::vector<platform::TextRange>& rangeArr() const { return shown_.ranges; }
  const platform::TextFrame& textFrame() const { return shown_.frame; }
  // Renders started whose pictures have not arrived on the main queue yet.
  int rendersInFlight() const { return rendersInFlight_; }

  const std::shared_ptr<ui::ImageView>& labelImageView() const { return labelImageView_; }
  const std::shared_ptr<ui::ImageView>& highlightImageView() const { return highlightImageView_; }

  // A new size drops the pictures (the owner sets the text again); the picture views follow.
  void setFrame(ui::Rect frame) override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
  // Taken out of its superview, the label colours nothing more and reacts to no touch.
  void willMoveToSuperview(ui::View* newSuperview) override;

  // Where renders run: a new serial queue for each, unless a test gives queues of its own (an empty
  // function restores the default). Main thread only.
  using RenderQueueFactory = std::function<platform::dispatch::QueuePtr()>;
  static void setRenderQueueFactoryForTesting(RenderQueueFactory factory);

  // What a render hands back to the main queue.
  struct Result;

  std::string className() const override { return "GCDLabel"; }
  // Adds "text" (the text on screen) and "pieces": each coloured piece with its rectangles in the
  // label.
  void describe(platform::Dictionary& into) const override;

  // The text, laid out and coloured as the label draws it: the measure of the guide's rows uses the
  // same layout.
  static platform::ParagraphStyle paragraphStyle(const platform::Font& font, double lineSpace,
                                                 platform::TextAlignment alignment);

 private:
  enum class Kind { Text, Highlight };
  // A text on screen with the layout and pieces it was drawn with.
  struct Shown {
    std::string text;
    platform::TextFrame frame;
    std::vector<platform::TextRange> ranges;
    double pointSize = 0;
  };

  void render(Kind kind);
  void apply(Kind kind, std::uint64_t number, Result result);
  // The pieces of `shown` under a point that count (they hold "@", "#" or "http").
  std::vector<platform::TextRange> piecesAt(const Shown& shown, ui::Point point) const;
  void dropPictures();
  // backToNormal 0.2 s from now, when a piece is drawn in the touch colour.
  void scheduleBackToNormal();

  std::string text_;
  platform::TextAlignment textAlignment_ = platform::TextAlignment::Left;
  platform::Color textColor_ = platform::Color::black();
  platform::Font font_;
  int lineSpace_ = 5;
  std::weak_ptr<GCDLabelDelegate> delegate_;
  std::string linkPattern_;    // from the link-host settings
  bool coloursPieces_ = true;  // false once taken out of its superview

  std::shared_ptr<ui::ImageView> labelImageView_;      // owned (subview)
  std::shared_ptr<ui::ImageView> highlightImageView_;  // owned (subview, on top)

  // Render numbers: the last started, and the last text and highlight renders that may still show.
  std::uint64_t renderCount_ = 0;
  std::uint64_t textRender_ = 0;
  std::uint64_t highlightRender_ = 0;
  int rendersInFlight_ = 0;
  Shown shown_;
  Shown touched_;  // what was on screen when the finger went down

  bool highlighting_ = false;
  std::optional<platform::TextRange> currentRange_;
  platform::dispatch::OwnedTimer backToNormalTimer_;  // stops with the label
};
