// The guide's rich-text label: the pieces it colours, the picture it renders off the main thread,
// the touch colour and its return 0.2 s after the finger lifts, taps hit-tested on the real layout,
// renders that finish out of order, empty frames, and a label taken out of its superview.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GuideFixture.h"
#include "TapestraFixture.h"
#include "app/instru/GCDLabel.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Window.h"

namespace app_tests {
namespace {

using platform::Color;
using platform::Rect;

// Delegate that records the piece text the label hands back on each tap, in the order the taps
// end.
struct Recorder : GCDLabelDelegate {
  void GCDLabelCallback(const std::string& text) override { pieces.push_back(text); }
  std::vector<std::string> pieces;
};

// Fixture with a label at kFrame in a full-screen window on a four-inch device. Renders run on
// pool threads, timers on clock_.
class GCDLabelTest : public DeviceTest {
 protected:
  // The label lies at x 20 and y 100, so a label point (x, y) is (x + 20, y + 100) in the window.
  static constexpr Rect kFrame{20, 100, 280, 120};

  // Line space 10 in place of the default 5; the touch between lines below falls into that gap.
  GCDLabelTest() {
    useDevice(kFourInch);
    window_->makeKeyAndVisible();
    label_->setLineSpace(10);
    label_->setDelegate(recorder_);
    window_->addSubview(label_);
  }

  // Sets the text and waits until its picture is on screen.
  void show(const std::string& text) {
    // setText starts a render off the main thread. The picture, shown text and pieces change only
    // once that render lands on the main queue.
    label_->setText(text);
    ASSERT_TRUE(waitForRenders(clock_, *label_)) << text;
  }
  // The pieces found in the text on screen, as text, sorted.
  std::vector<std::string> pieces() const {
    std::vector<std::string> found;
    // rangeArr counts UTF-16 units, so each range is cut out by utf16Substring; sorting makes the
    // result independent of the order of the ranges.
    for (const auto& range : label_->rangeArr())
      found.push_back(platform::utf16Substring(label_->shownText(), range.location, range.length));
    std::sort(found.begin(), found.end());
    return found;
  }
  // Where a piece of the text on screen lies in the label (its first line), and its middle.
  Rect pieceRect(const std::string& piece) const {
    const std::string& text = label_->shownText();
    // find gives a byte offset into the UTF-8 text. The text frame wants UTF-16 offsets, so the
    // offset is converted, and only the first occurrence is used.
    const auto found = text.find(piece);
    EXPECT_NE(found, std::string::npos) << piece << " is not in " << text;
    // A missing piece records a failure and returns an empty rect, so the test goes on rather than
    // reading past the end.
    if (found == std::string::npos) return {};
    const auto rects = label_->textFrame().rectsForRange(platform::utf16OffsetOfUtf8(text, found),
                                                         platform::utf16Length(piece));
    EXPECT_FALSE(rects.empty()) << piece;
    // A piece that wraps gives several rects; the first one, on the piece's first line, is the one
    // touched.
    return rects.empty() ? Rect{} : rects.front();
  }
  ui::Point pieceCenter(const std::string& piece) const {
    const Rect r = pieceRect(piece);
    return {r.midX(), r.midY()};
  }
  // Label points become window points by adding the frame's origin; this holds while the label is
  // a direct subview of the window at (0, 0).
  ui::Point inWindow(ui::Point p) const { return {p.x + kFrame.x(), p.y + kFrame.y()}; }
  // Both helpers use touch number 1, so a down followed by an up makes one touch.
  void touchDown(ui::Point labelPoint) { window_->sendTouchBegan(1, inWindow(labelPoint)); }
  void touchUp(ui::Point labelPoint) { window_->sendTouchEnded(1, inWindow(labelPoint)); }

  // Timers such as the 0.2 s return of the touch colour fire only when the test advances this
  // clock.
  platform::dispatch::ManualClock clock_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(Rect{0, 0, 320, 568});
  std::shared_ptr<GCDLabel> label_ = std::make_shared<GCDLabel>(kFrame);
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(GCDLabelTest, StartsAsAWhiteLabelThatTakesTouches) {
  EXPECT_EQ(label_->backgroundColor(), Color::white());
  EXPECT_TRUE(label_->isUserInteractionEnabled());
  EXPECT_EQ(label_->font().pointSize(), 16);
  EXPECT_EQ(label_->textColor(), Color::black());
  // A default-constructed label has line space 5; the fixture's 10 is its own setting.
  EXPECT_EQ(std::make_shared<GCDLabel>()->lineSpace(), 5);
  for (const auto& view : {label_->labelImageView(), label_->highlightImageView()}) {
    EXPECT_EQ(view->frame(), Rect(0, 0, kFrame.width(), kFrame.height()));
    EXPECT_EQ(view->contentMode(), ui::ContentMode::ScaleAspectFill);
    EXPECT_TRUE(view->clipsToBounds());
  }
  // The highlight view is the last subview, so its picture covers the plain one while a touch
  // lasts.
  EXPECT_EQ(label_->subviews().back(), label_->highlightImageView());
}

// Link hosts are read from the bundle's settings; only links to those two hosts are coloured.
TEST_F(GCDLabelTest, ColoursMentionsTopicsAndLinksToTheTwoHosts) {
  const auto bundle = platform::Bundle::mainBundle();
  const std::string shortHost = bundle->setting("LinkShortHost"), socialHost = bundle->setting("LinkSocialHost");
  ASSERT_FALSE(shortHost.empty());
  ASSERT_FALSE(socialHost.empty());
  // A 30-letter name shows that a mention is cut to 24 characters after the @.
  const std::string longName(30, 'n');
  struct Case {
    std::string text;
    std::vector<std::string> pieces;  // sorted
  };
  // A mention needs more than one character after @: @a is skipped, while @-x and the ideograph
  // name are not. A link stops before a trailing full stop, and a link to another host stays
  // plain. Topics do not share a closing #, so #a#b# gives only #a#. A topic may span a line
  // break, and a lone # is plain.
  const Case cases[] = {
      {"Ask @Tapestra_Team about #Creative# at http://" + socialHost + "/tapestra now",
       {"#Creative#", "@Tapestra_Team", "http://" + socialHost + "/tapestra"}},
      {"Designers @壁纸工坊 and @a and @-x", {"@-x", "@壁纸工坊"}},
      {"@" + longName, {"@" + longName.substr(0, 24)}},
      {"https://" + shortHost + "/Ab12/x9. http://example.com/x http://" + shortHost + "/" + socialHost + "/abc",
       {"http://" + shortHost + "/" + socialHost + "/abc", "https://" + shortHost + "/Ab12/x9"}},
      {"#a#b#", {"#a#"}},
      {"one # two", {}},
      {"#\nline#", {"#\nline#"}},
      {"nothing to see", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    show(c.text);
    // The text shown is exactly the text set, whatever pieces it holds.
    EXPECT_EQ(label_->shownText(), c.text);
    EXPECT_EQ(pieces(), c.pieces);
  }
}

TEST_F(GCDLabelTest, DrawsPiecesInThePieceColourAndTheRestInTheTextColour) {
  show("Plain words, a #topic# and more plain words");
  const auto image = label_->labelImageView()->image();
  ASSERT_TRUE(image);
  // Rendered at scale 2, so the 280 by 120 point frame is 560 by 240 pixels while size() stays in
  // points.
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->size(), kFrame.size);
  const Rect topic = pieceRect("#topic#");
  const Rect plain = pieceRect("Plain words");
  // Tolerance 10 counts pixels near the colour. The plain words are checked against the piece
  // colour at 30, so even nearby shades of it are ruled out there.
  EXPECT_GT(countColor(*image, topic, GCDLabel::kPieceColor, 10), 10);
  EXPECT_EQ(countColor(*image, topic, Color::black(), 10), 0);
  EXPECT_GT(countColor(*image, plain, Color::black(), 10), 10);
  EXPECT_EQ(countColor(*image, plain, GCDLabel::kPieceColor, 30), 0);
  // Opaque, on the label's background.
  EXPECT_EQ(image->pixel(image->pixelWidth() - 1, image->pixelHeight() - 1), 0xFFFFFFFFu);
}

// Touch down colours the piece at once and renders a highlight picture; touch up hands the piece
// to the delegate, and the colour goes 0.2 s later.
TEST_F(GCDLabelTest, TouchColourWhileDownAndForAFifthOfASecondAfter) {
  show("Tap the #topic# here");
  const ui::Point at = pieceCenter("#topic#");
  touchDown(at);
  // isHighlighting and currentRange are set on touch down, before the highlight picture exists;
  // the next step therefore waits for that render.
  EXPECT_TRUE(label_->isHighlighting());
  ASSERT_TRUE(label_->currentRange());
  ASSERT_TRUE(waitForRenders(clock_, *label_));
  const auto highlighted = label_->highlightImageView()->image();
  ASSERT_TRUE(highlighted);
  EXPECT_GT(countColor(*highlighted, pieceRect("#topic#"), GCDLabel::kTouchColor, 10), 10);
  EXPECT_EQ(countColor(*highlighted, pieceRect("#topic#"), GCDLabel::kPieceColor, 10), 0);
  // Nothing reaches the delegate on touch down.
  EXPECT_TRUE(recorder_->pieces.empty());

  touchUp(at);
  EXPECT_EQ(recorder_->pieces, std::vector<std::string>{"#topic#"});
  // 0.19 s and then 0.02 s bracket the 0.2 s timer: still highlighted at 0.19, cleared at 0.21.
  clock_.advance(0.19);
  EXPECT_TRUE(label_->isHighlighting());
  EXPECT_TRUE(label_->highlightImageView()->image());
  clock_.advance(0.02);
  EXPECT_FALSE(label_->isHighlighting());
  EXPECT_FALSE(label_->currentRange());
  EXPECT_FALSE(label_->highlightImageView()->image());
  EXPECT_TRUE(label_->labelImageView()->image());
  // The return timer was the only one, and nothing is pending after it fires.
  EXPECT_EQ(clock_.pendingTimers(), 0u);
}

TEST_F(GCDLabelTest, ATouchOutsideThePiecesChangesNothing) {
  show("Tap the #topic# here\nand not on this second line");
  const Rect plain = pieceRect("second line");
  touchDown({plain.midX(), plain.midY()});
  touchUp({plain.midX(), plain.midY()});
  EXPECT_FALSE(label_->isHighlighting());
  // A touch on plain text starts no highlight render.
  EXPECT_EQ(label_->rendersInFlight(), 0);
  EXPECT_TRUE(recorder_->pieces.empty());
  // Between the lines: no line is hit.
  const Rect topic = pieceRect("#topic#");
  // 4 points below the first line falls inside the 10-point line spacing, so neither line is hit.
  touchDown({topic.midX(), topic.maxY() + 4});
  touchUp({topic.midX(), topic.maxY() + 4});
  EXPECT_TRUE(recorder_->pieces.empty());
  EXPECT_EQ(clock_.pendingTimers(), 0u);
}

// With no text set and no picture, touches and a cancel do nothing and schedule nothing.
TEST_F(GCDLabelTest, ATouchBeforeTheFirstRenderDoesNothing) {
  touchDown({40, 10});
  touchUp({40, 10});
  label_->touchesCancelled({}, {});
  EXPECT_FALSE(label_->isHighlighting());
  EXPECT_EQ(label_->rendersInFlight(), 0);
  EXPECT_TRUE(recorder_->pieces.empty());
  EXPECT_EQ(clock_.pendingTimers(), 0u);
}

// A cancel hands nothing to the delegate but still starts the 0.2 s return, which fires once the
// clock reaches exactly 0.2.
TEST_F(GCDLabelTest, ACancelledTouchStillReturnsToNormal) {
  show("Tap the #topic# here");
  touchDown(pieceCenter("#topic#"));
  window_->sendTouchCancelled(1);
  EXPECT_TRUE(label_->isHighlighting());
  clock_.advance(0.2);
  EXPECT_FALSE(label_->isHighlighting());
  EXPECT_TRUE(recorder_->pieces.empty());
}

// A later render may finish first; the text set last is what stays on screen, whichever order
// the pictures come back in.
TEST_F(GCDLabelTest, RendersFinishingOutOfOrderLeaveTheLastText) {
  // Each pass holds both renders, runs them in one order, then clear() resets the label for the
  // other pass.
  for (const bool reversed : {true, false}) {
    SCOPED_TRACE(reversed ? "newer first" : "older first");
    HeldRenders renders;
    label_->setText(reversed ? "older #one#" : "old #one#");
    label_->setText("newest text #two#");
    ASSERT_EQ(renders.size(), 2u);
    // Renders are listed in start order, so index 1 is the newest text. The reversed pass runs it
    // first, and the older render that lands after it must be dropped.
    renders[reversed ? 1 : 0].runAll();
    clock_.runPending();
    renders[reversed ? 0 : 1].runAll();
    clock_.runPending();
    EXPECT_EQ(label_->shownText(), "newest text #two#");
    EXPECT_EQ(pieces(), std::vector<std::string>{"#two#"});
    // Both renders have landed and none is left in flight.
    EXPECT_EQ(label_->rendersInFlight(), 0);
    ASSERT_TRUE(label_->labelImageView()->image());
    EXPECT_GT(countColor(*label_->labelImageView()->image(), pieceRect("#two#"), GCDLabel::kPieceColor, 10), 10);
    label_->clear();
  }
}

// While a new text renders, touches hit the old layout; once it lands, the same point belongs to
// the new layout.
TEST_F(GCDLabelTest, TouchesUseOnlyThePiecesOfTheTextOnScreen) {
  show("#first# piece at the start");
  const ui::Point oldPiece = pieceCenter("#first#");
  {
    // The new text is still being drawn: the finger is on the old one, which is what it sees.
    HeldRenders renders;
    label_->setText("Longer words now come first, then a #second# piece");
    touchDown(oldPiece);
    touchUp(oldPiece);
    EXPECT_EQ(recorder_->pieces, std::vector<std::string>{"#first#"});
    // renders[0] is the new text; renders[1] was started later, by the touch on the old text.
    renders[0].runAll();
    renders[1].runAll();  // the highlight render of the old text
    clock_.runPending();
  }
  // The scope has ended and the factory is reset; 0.2 s ends the old text's highlight.
  clock_.advance(0.2);
  ASSERT_EQ(label_->shownText(), "Longer words now come first, then a #second# piece");
  recorder_->pieces.clear();
  touchDown(oldPiece);  // now plain text of the new one
  touchUp(oldPiece);
  EXPECT_TRUE(recorder_->pieces.empty());
  touchDown(pieceCenter("#second#"));
  touchUp(pieceCenter("#second#"));
  EXPECT_EQ(recorder_->pieces, std::vector<std::string>{"#second#"});
}

// A default label has an empty frame: its render leaves no picture and records neither shown text
// nor pieces.
TEST_F(GCDLabelTest, ARenderIntoAnEmptyFrameShowsNothing) {
  auto label = std::make_shared<GCDLabel>();
  window_->addSubview(label);
  label->setText("#nowhere# to draw");
  ASSERT_TRUE(waitForRenders(clock_, *label));
  EXPECT_FALSE(label->labelImageView()->image());
  EXPECT_TRUE(label->shownText().empty());
  EXPECT_TRUE(label->rangeArr().empty());

  label->setFrame({0, 0, 200, 40});
  label->setText("#nowhere# to draw");  // the same text, but nothing shows it yet
  ASSERT_TRUE(waitForRenders(clock_, *label));
  ASSERT_TRUE(label->labelImageView()->image());
  // The picture takes the new frame's size, 200 by 40 points.
  EXPECT_EQ(label->labelImageView()->image()->size(), platform::Size(200, 40));
}

// Setting the text already shown, or an empty text, starts no render and keeps the picture. A move
// keeps it too, but a new size drops it and resizes both image views.
TEST_F(GCDLabelTest, SameOrEmptyTextKeepsThePictureAndANewSizeDropsIt) {
  show("A #topic# shown once");
  const auto image = label_->labelImageView()->image();
  label_->setText("A #topic# shown once");
  label_->setText("");
  EXPECT_EQ(label_->rendersInFlight(), 0);
  EXPECT_EQ(label_->labelImageView()->image(), image);

  label_->setFrame({kFrame.x(), kFrame.y() + 10, kFrame.width(), kFrame.height()});  // moved, same size
  EXPECT_EQ(label_->labelImageView()->image(), image);
  label_->setFrame({kFrame.x(), kFrame.y(), 200, 60});
  EXPECT_FALSE(label_->labelImageView()->image());
  EXPECT_EQ(label_->labelImageView()->frame(), Rect(0, 0, 200, 60));
  EXPECT_EQ(label_->highlightImageView()->frame(), Rect(0, 0, 200, 60));

  // A render of the old size that arrives after the change is dropped.
  HeldRenders renders;
  // With the picture dropped, the same text renders again. The frame then becomes 180 wide before
  // the held 200-wide render runs, so that picture is thrown away.
  label_->setText("A #topic# shown once");
  label_->setFrame({kFrame.x(), kFrame.y(), 180, 60});
  renders[0].runAll();
  clock_.runPending();
  EXPECT_FALSE(label_->labelImageView()->image());
}

// Centred text starts half the spare width in: (280 - line width) / 2, within a point. Justified
// is laid out as natural, at 0.
TEST_F(GCDLabelTest, AlignmentCentresAndJustifiedDrawsNatural) {
  label_->setTextAlignment(platform::TextAlignment::Center);
  show("Centred");
  ASSERT_EQ(label_->textFrame().lines().size(), 1u);
  const auto& line = label_->textFrame().lines().front();
  EXPECT_NEAR(line.origin.x, (kFrame.width() - line.width) / 2, 1);

  label_->setTextAlignment(platform::TextAlignment::Justified);
  show("Natural alignment");
  EXPECT_NEAR(label_->textFrame().lines().front().origin.x, 0, 0.01);
}

// Once the label has been taken out of the window, even when it is put back, later texts get no
// pieces: nothing is coloured and no touch is taken.
TEST_F(GCDLabelTest, TakenOutOfItsSuperviewItColoursNothingAndTakesNoTouch) {
  show("A #topic# here");
  label_->removeFromSuperview();
  window_->addSubview(label_);
  show("Another #topic# here");
  EXPECT_TRUE(label_->rangeArr().empty());
  const auto image = label_->labelImageView()->image();
  ASSERT_TRUE(image);
  const Rect topic = pieceRect("#topic#");
  EXPECT_EQ(countColor(*image, topic, GCDLabel::kPieceColor, 30), 0);
  touchDown({topic.midX(), topic.midY()});
  touchUp({topic.midX(), topic.midY()});
  EXPECT_FALSE(label_->isHighlighting());
  EXPECT_TRUE(recorder_->pieces.empty());
}

// After the tap the 0.2 s timer is pending, and a new render is in flight when the label is
// destroyed.
TEST_F(GCDLabelTest, DestroyedWhileHighlightedOrRenderingLeavesNothingBehind) {
  show("Tap the #topic# here");
  touchDown(pieceCenter("#topic#"));
  touchUp(pieceCenter("#topic#"));
  label_->setText("A new text is rendering");
  label_->removeFromSuperview();
  label_.reset();
  // No timer is left, so destroying the label cancelled its return timer; the clock and main queue
  // then run what remains without a label to reach.
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  clock_.advance(1);
  waitUntil(clock_, [] { return true; });
}

}  // namespace
}  // namespace app_tests
