#include "app/instru/GCDLabel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Screen.h"

namespace {

using platform::TextRange;

constexpr const char* kAccountPattern = "@[\\x{4E00}-\\x{9FA5}a-zA-Z0-9_-]{2,24}";
constexpr const char* kTopicPattern = "#[^#]+#";
// A larger bitmap (a paragraph of thousands of lines) is not drawn: the render ends as for an empty
// frame. 64 M pixels hold about 2,000 lines of text 280 points wide at scale 2.
constexpr double kLargestBitmapPixels = 64.0 * 1024 * 1024;

// Links: "http" or "https", "://", one or more of the two hosts each followed by "/", then
// letters, digits and "/". Empty when neither host is set.
std::string linkPatternOfHosts(const std::string& shortHost, const std::string& socialHost) {
  std::string hosts;
  for (const std::string* host : {&shortHost, &socialHost}) {
    if (host->empty()) continue;
    if (!hosts.empty()) hosts += '|';
    hosts += platform::RegularExpression::escapedPattern(*host) + "/";
  }
  return hosts.empty() ? std::string() : "(http|https)://(" + hosts + ")+[a-zA-Z0-9/]*";
}

// Pixels of a length at a scale, as the bitmap of a render has them.
int pixels(double points, double scale) { return static_cast<int>(std::max(0.0, std::ceil(points * scale - 1e-6))); }

bool counts(const std::string& piece) {
  return piece.find('@') != std::string::npos || piece.find('#') != std::string::npos ||
         piece.find("http") != std::string::npos;
}

// Everything a render needs, copied on the main thread when it starts.
struct Job {
  std::string text;
  platform::Size size;
  double scale = 1;
  platform::Color background = platform::Color::white();
  platform::Font font = platform::Font::systemFont(16);
  platform::Color textColor = platform::Color::black();
  platform::TextAlignment alignment = platform::TextAlignment::Left;
  int lineSpace = 5;
  bool coloursPieces = true;
  std::string linkPattern;
  std::optional<TextRange> touched;
};

}  // namespace

struct GCDLabel::Result {
  std::string text;
  std::shared_ptr<platform::Image> image;  // nullptr for an empty frame
  platform::TextFrame frame;
  std::vector<TextRange> ranges;
  double pointSize = 0;
};

namespace {

GCDLabel::RenderQueueFactory& renderQueueFactory() {
  static GCDLabel::RenderQueueFactory factory;
  return factory;
}

// The text with the found pieces coloured: each piece in the piece colour (the plain text colour
// once the label colours nothing), the one under the finger in the touch colour. Records every
// piece found (once) in `ranges`, except the one under the finger.
platform::AttributedString highlightText(const Job& job, std::vector<TextRange>& ranges) {
  auto string = platform::AttributedString::uniform(
      job.text, job.font, job.textColor, GCDLabel::paragraphStyle(job.font, job.lineSpace, job.alignment));
  for (const std::string& pattern : {std::string(kAccountPattern), std::string(kTopicPattern), job.linkPattern}) {
    if (pattern.empty()) continue;
    const auto expression =
        platform::RegularExpression::make(pattern, platform::RegularExpression::DotMatchesLineSeparators);
    if (!expression) continue;
    for (const TextRange& match : expression->matchesInString(job.text)) {
      platform::Color color = job.coloursPieces ? GCDLabel::kPieceColor : job.textColor;
      if (job.touched && *job.touched == match) {
        color = GCDLabel::kTouchColor;
      } else if (job.coloursPieces && std::find(ranges.begin(), ranges.end(), match) == ranges.end()) {
        ranges.push_back(match);
      }
      string.runs.push_back({match.location, match.length, job.font, color, std::nullopt});
    }
  }
  return string;
}

// Off the main thread: lays the text out in the label's rectangle and draws it into an opaque
// bitmap filled with the background colour. An empty frame has nothing to draw into.
GCDLabel::Result renderText(const Job& job) {
  GCDLabel::Result result;
  result.text = job.text;
  result.pointSize = job.font.pointSize();
  const double area = static_cast<double>(pixels(job.size.width, job.scale)) * pixels(job.size.height, job.scale);
  if (area == 0 || area > kLargestBitmapPixels) return result;
  platform::ImageContext bitmap(job.size, job.scale, true);
  platform::GraphicsContext& context = bitmap.context();
  context.fillRect(platform::Rect({0, 0}, job.size), job.background);
  result.frame = platform::makeFrame(highlightText(job, result.ranges), platform::Rect({0, 0}, job.size));
  result.frame.draw(context);
  result.image = bitmap.image();
  return result;
}

}  // namespace

GCDLabel::GCDLabel(ui::Rect frame)
    : View(frame),
      font_(platform::Font::systemFont(16)),
      labelImageView_(std::make_shared<ui::ImageView>(ui::Rect({0, 0}, frame.size))),
      highlightImageView_(std::make_shared<ui::ImageView>(ui::Rect({0, 0}, frame.size))) {
  setUserInteractionEnabled(true);
  setBackgroundColor(platform::Color::white());
  for (const auto& view : {labelImageView_, highlightImageView_}) {
    view->setContentMode(ui::ContentMode::ScaleAspectFill);
    view->setTag(INT_MIN);
    view->setClipsToBounds(true);
    addSubview(view);
  }
  if (const auto bundle = platform::Bundle::mainBundle()) {
    linkPattern_ = linkPatternOfHosts(bundle->setting("LinkShortHost"), bundle->setting("LinkSocialHost"));
  }
}

platform::ParagraphStyle GCDLabel::paragraphStyle(const platform::Font& font, double lineSpace,
                                                  platform::TextAlignment alignment) {
  platform::ParagraphStyle style;
  switch (alignment) {
    case platform::TextAlignment::Left:
    case platform::TextAlignment::Center:
    case platform::TextAlignment::Right: style.alignment = alignment; break;
    default: style.alignment = platform::TextAlignment::Natural; break;
  }
  style.minimumLineHeight = font.pointSize();
  style.maximumLineHeight = font.pointSize() + 10;
  style.lineSpacing = lineSpace;
  style.lineBreakMode = platform::LineBreakMode::WordWrap;
  return style;
}

void GCDLabel::setText(std::string text) {
  if (text.empty()) return;
  if (text == text_) {
    if (highlighting_) render(Kind::Highlight);
    else if (!labelImageView_->image()) render(Kind::Text);
    return;
  }
  // Another text: a piece touched in the old one means nothing in it.
  if (highlighting_) backToNormal();
  text_ = std::move(text);
  render(Kind::Text);
}

void GCDLabel::clear() {
  if (highlighting_) backToNormal();
  text_.clear();
  shown_ = {};
  touched_ = {};
  textRender_ = highlightRender_ = ++renderCount_;  // whatever is still running stays off screen
  dropPictures();
}

void GCDLabel::render(Kind kind) {
  if (kind == Kind::Highlight && shown_.text.empty()) return;
  Job job;
  job.text = kind == Kind::Text ? text_ : shown_.text;
  job.size = bounds().size;
  job.scale = ui::Screen::main().scale();
  job.background = backgroundColor().value_or(platform::Color::white());
  job.font = font_;
  job.textColor = textColor_;
  job.alignment = textAlignment_;
  job.lineSpace = lineSpace_;
  job.coloursPieces = coloursPieces_;
  job.linkPattern = linkPattern_;
  if (kind == Kind::Highlight) job.touched = currentRange_;

  const std::uint64_t number = ++renderCount_;
  (kind == Kind::Text ? textRender_ : highlightRender_) = number;
  ++rendersInFlight_;
  // A queue of its own for this render; it lives as long as its task.
  const auto queue = renderQueueFactory() ? renderQueueFactory()() : platform::dispatch::createSerialQueue("");
  queue->async([job = std::move(job), weak = platform::weakSelf(*this), kind, number] {
    Result result = renderText(job);
    platform::dispatch::mainQueue()->async([weak, kind, number, result = std::move(result)]() mutable {
      if (auto self = weak.lock()) self->apply(kind, number, std::move(result));
    });
  });
}

void GCDLabel::apply(Kind kind, std::uint64_t number, Result result) {
  --rendersInFlight_;
  // Overtaken by a later render, or drawn for another size: dropped.
  if (number != (kind == Kind::Text ? textRender_ : highlightRender_)) return;
  if (!result.image) return;
  const double scale = result.image->scale();
  if (result.image->pixelWidth() != pixels(bounds().width(), scale) ||
      result.image->pixelHeight() != pixels(bounds().height(), scale))
    return;
  if (kind == Kind::Highlight) {
    if (!highlighting_ || result.text != shown_.text) return;
    highlightImageView_->setImage(nullptr);
    highlightImageView_->setImage(std::move(result.image));
    return;
  }
  dropPictures();
  labelImageView_->setImage(std::move(result.image));
  shown_ = {std::move(result.text), std::move(result.frame), std::move(result.ranges), result.pointSize};
}

void GCDLabel::setRenderQueueFactoryForTesting(RenderQueueFactory factory) {
  renderQueueFactory() = std::move(factory);
}

void GCDLabel::dropPictures() {
  labelImageView_->setImage(nullptr);
  highlightImageView_->setImage(nullptr);
}

void GCDLabel::setFrame(ui::Rect frame) {
  const auto& image = labelImageView_->image();
  const platform::Size shownSize = image ? image->size() : platform::Size{};
  if (frame.size != shownSize) {
    dropPictures();
    shown_ = {};  // nothing on screen to touch
  }
  for (const auto& view : {labelImageView_, highlightImageView_}) view->setFrame(ui::Rect({0, 0}, frame.size));
  View::setFrame(frame);
}

void GCDLabel::highlightWord() {
  highlighting_ = true;
  platform::log("set highlight yes");
  render(Kind::Highlight);
}

void GCDLabel::backToNormal() {
  backToNormalTimer_.stop();
  highlighting_ = false;
  platform::log("set highlight no");
  currentRange_.reset();
  highlightImageView_->setImage(nullptr);
}

std::vector<TextRange> GCDLabel::piecesAt(const Shown& shown, ui::Point point) const {
  std::vector<TextRange> pieces;
  const auto& lines = shown.frame.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A line is hit between its baseline and one point size above it.
    const double baseline = lines[i].origin.y;
    if (point.y < baseline - shown.pointSize || point.y > baseline) continue;
    const std::size_t index = shown.frame.stringIndexForPosition(i, point.x);
    for (const TextRange& range : shown.ranges) {
      if (range.contains(index) && counts(platform::utf16Substring(shown.text, range.location, range.length)))
        pieces.push_back(range);
    }
  }
  return pieces;
}

void GCDLabel::scheduleBackToNormal() {
  if (!highlighting_) return;
  backToNormalTimer_.start(kHighlightHoldSeconds, [weak = platform::weakSelf(*this)] {
    if (auto self = weak.lock()) self->backToNormal();
  });
}

void GCDLabel::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  backToNormalTimer_.stop();
  currentRange_.reset();
  touched_ = shown_;
  if (touched_.frame.lines().empty() || touches.empty()) return;
  const auto pieces = piecesAt(touched_, touches.front()->locationInView(this));
  if (pieces.empty()) return;
  currentRange_ = pieces.back();
  highlightWord();
}

void GCDLabel::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
  const auto keep = shared_from_this();  // the delegate may take this label away
  if (!touches.empty()) {
    for (const TextRange& piece : piecesAt(touched_, touches.front()->locationInView(this))) {
      if (auto delegate = delegate_.lock())
        delegate->GCDLabelCallback(platform::utf16Substring(touched_.text, piece.location, piece.length));
    }
  }
  scheduleBackToNormal();
}

void GCDLabel::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
  platform::log("touch cancel");
  scheduleBackToNormal();
}

void GCDLabel::willMoveToSuperview(ui::View* newSuperview) {
  View::willMoveToSuperview(newSuperview);
  if (newSuperview != nullptr) return;
  coloursPieces_ = false;
  shown_.ranges.clear();
  shown_.frame = {};
  touched_ = {};
}

void GCDLabel::describe(platform::Dictionary& into) const {
  View::describe(into);
  into.set("text", shown_.text);
  platform::Array pieces;
  for (const TextRange& range : shown_.ranges) {
    platform::Array rects;
    for (const ui::Rect& r : shown_.frame.rectsForRange(range.location, range.length)) {
      rects.push_back(platform::Array{r.x(), r.y(), r.width(), r.height()});
    }
    pieces.push_back(platform::Dictionary{
        {"text", platform::utf16Substring(shown_.text, range.location, range.length)}, {"rects", std::move(rects)}});
  }
  into.set("pieces", std::move(pieces));
}
