// The question-and-answer screen: rows and heights of each kind from the measured text, the height
// cache, cells cleared on reuse, taps on coloured pieces giving their alerts, bad content files,
// a large file loaded off the main thread, and the guide that ships in the bundle.

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "GuideFixture.h"
#include "TapestraFixture.h"
#include "app/instru/TableViewController.h"
#include "platform/foundation/XMLDocument.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "platform/ui/facilities/ProgressHUD.h"

namespace app_tests {
namespace {

using platform::Rect;

// Index of the Settings tab, where every guide screen here is pushed.
constexpr std::size_t kSettingsTab = 2;
constexpr const char* kPicture = "guide_tabs.png";  // a picture of the bundle

// One item of a content file. Type and content go in as given, so a test can put a non-number into
// the type.
std::string item(const std::string& type, const std::string& content) {
  return "<item><type>" + type + "</type><content>" + content + "</content></item>";
}
// A content file whose first chapter holds the items; more goes after that chapter, and the screen
// does not read it (see ReadsTypesAndContentLikeTheFile).
std::string guide(const std::string& items, const std::string& more = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><guide><chapter>" + items + "</chapter>" + more + "</guide>";
}

class GuideScreenTest : public TapestraTest {
 protected:
  // Every test starts with the app launched.
  void SetUp() override { launch(); }

  // Writes a content file into the application bundle.
  void writeContent(const std::string& name, const std::string& xml) {
    // The file goes into the bundle's own folder, where the screen looks up its content file by
    // name.
    testing_support::writeFile(platform::Bundle::mainBundle()->bundlePath() + "/" + name, xml);
  }
  // Pushes the screen for a content file on the Settings tab, as every caller does.
  std::shared_ptr<TableViewController> push(const std::string& fileName) {
    // Name and title are set before the push. Half a second lets the push run, though the rows may
    // still be loading on another thread.
    auto screen = std::make_shared<TableViewController>();
    screen->setContentFileName(fileName);
    screen->setNavibarText(TableViewController::kGuideTitle);
    tabs().setSelectedIndex(kSettingsTab);
    navigation(kSettingsTab).pushViewController(screen, false);
    clock_.advance(0.5);
    return screen;
  }
  // Pushes the screen and waits until its rows are handed over.
  std::shared_ptr<TableViewController> open(const std::string& fileName) {
    auto screen = push(fileName);
    // The table stays hidden until the loaded rows are handed over, so its becoming visible is the
    // signal to wait for.
    EXPECT_TRUE(waitUntil(clock_, [&screen] { return !screen->listView()->isHidden(); }));
    waitForLabels(*screen);
    return screen;
  }
  void waitForLabels(TableViewController& screen) {
    // Labels sit at tag 1 in each cell and render off the main thread; only cells on screen are
    // waited on.
    for (const auto& cell : screen.listView()->visibleCells()) {
      if (auto* label = dynamic_cast<GCDLabel*>(cell->viewWithTag(1))) {
        ASSERT_TRUE(waitForRenders(clock_, *label));
      }
    }
  }
  // The cell of a row, scrolled into view, its label drawn.
  ui::TableViewCell& cellAt(TableViewController& screen, std::size_t row) {
    const auto path = ui::IndexPath::forRow(row, 0);
    auto& table = *screen.listView();
    // Only an off-screen row is scrolled to, so a row already visible keeps its place.
    if (!table.cellForRowAtIndexPath(path)) {
      table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
      table.layoutIfNeeded();
      waitForLabels(screen);
    }
    const auto cell = table.cellForRowAtIndexPath(path);
    if (!cell) {
      ADD_FAILURE() << "row " << row << " is not visible";
      // After the failure is recorded, a static empty cell is returned so callers still get a
      // reference and fail at their own checks.
      static ui::TableViewCell none;
      return none;
    }
    return *cell;
  }
  GCDLabel* labelAt(TableViewController& screen, std::size_t row) {
    return dynamic_cast<GCDLabel*>(cellAt(screen, row).viewWithTag(1));
  }
  static double heightOf(TableViewController& screen, std::size_t row) {
    // Calls the screen's height method directly and reads its value.
    return *screen.tableViewHeightForRowAtIndexPath(*screen.listView(), ui::IndexPath::forRow(row, 0));
  }
  // The height the text takes in a font of `size` with a line spacing, 280 points wide (the view
  // less 40), lines between the point size and 10 more.
  static double textHeight(const std::string& text, double size, double spacing) {
    // Lines are at least the point size and at most 10 points more, with the given spacing; the
    // text is 280 wide with no height limit.
    platform::ParagraphStyle style;
    style.minimumLineHeight = size;
    style.maximumLineHeight = size + 10;
    style.lineSpacing = spacing;
    const auto font = platform::Font::systemFont(size);
    return platform::suggestFrameSize(platform::AttributedString::uniform(text, font, platform::Color::black(), style),
                                      {280, DBL_MAX})
        .height;
  }
};

// Long enough to wrap in 280 points, and holding a topic and a mention.
constexpr const char* kParagraph =
    "A paragraph long enough to wrap over several lines of the table, with a #topic# and @someone in it.";

// Types 0 to 5 in the file are read as 145 to 150. Each text row's height is its measured text
// plus an extra plus 30, and its label is inset 20 points on each side.
TEST_F(GuideScreenTest, RowsOfEachKindTakeTheHeightOfTheirMeasuredText) {
  writeContent("kinds.xml", guide(item("0", "Large title over two lines") + item("1", kParagraph) +
                                  item("2", kParagraph) + item("3", kParagraph) + item("4", kParagraph) +
                                  item("5", kPicture)));
  auto screen = open("kinds.xml");
  ASSERT_EQ(screen->contentArray().size(), 6u);

  struct Kind {
    int type;
    const char* identifier;
    double fontSize, measuredSpacing, extra, top;
    platform::TextAlignment alignment;
  };
  // Per kind: font size, spacing used when measuring, extra height, label top and alignment. For
  // 145 the row is measured + 20 + 30, and the label runs from y 35 for measured + 20.
  const Kind kinds[] = {
      {145, "TitleCell", 32, 40, 20, 35, platform::TextAlignment::Center},
      {146, "TitleCell", 20, 20, 0, 15, platform::TextAlignment::Left},
      {147, "TitleCell", 16, 15, 0, 15, platform::TextAlignment::Left},
      {148, "MainTextCell", 16, 10, 0, 15, platform::TextAlignment::Left},
      {149, "ReferenceTextCell", 16, 10, 0, 15, platform::TextAlignment::Left},
  };
  for (std::size_t row = 0; row < std::size(kinds); ++row) {
    const Kind& kind = kinds[row];
    SCOPED_TRACE(kind.type);
    const std::string& text = *screen->contentArray()[row]->content();
    EXPECT_EQ(screen->contentArray()[row]->type(), kind.type);
    // The measured spacing differs per kind, 40 for the large title down to 10 for body text,
    // while the label itself draws with 10.
    const double expected = textHeight(text, kind.fontSize, kind.measuredSpacing) + kind.extra + 30;
    EXPECT_NEAR(heightOf(*screen, row), expected, 0.01);
    EXPECT_NEAR(screen->tableHeightArray()[row], expected, 0.01);

    ui::TableViewCell& cell = cellAt(*screen, row);
    EXPECT_EQ(cell.reuseIdentifier(), kind.identifier);
    GCDLabel* label = labelAt(*screen, row);
    ASSERT_TRUE(label);
    // The label takes the row height less 30, so the title's label is 20 points taller than its
    // measured text.
    EXPECT_EQ(label->frame(), Rect(20, kind.top, cell.frame().width() - 40, expected - 30));
    EXPECT_EQ(label->font().pointSize(), kind.fontSize);
    EXPECT_EQ(label->textAlignment(), kind.alignment);
    EXPECT_EQ(label->lineSpace(), 10);
    // The text drawn fits the measured height: every character is on a line inside the label.
    ASSERT_FALSE(label->textFrame().lines().empty());
    const auto& last = label->textFrame().lines().back();
    // The last line ends at the text's UTF-16 length, so no character was left out of the layout.
    EXPECT_EQ(last.location + last.length, platform::utf16Length(text));
    EXPECT_LE(last.top + last.height, label->frame().height() + 0.01);
  }
  EXPECT_GT(heightOf(*screen, 1), heightOf(*screen, 3));  // a 20-point title is taller than 16-point text

  // The picture row: scaled to the view width less 40.
  const auto picture = platform::Image::fromFile(*platform::Bundle::mainBundle()->pathForResource(kPicture, ""));
  ASSERT_TRUE(picture);
  // The picture is scaled to 280 wide keeping its aspect, 280 × height / width; the row adds 30
  // and the picture sits at (20, 15).
  const double pictureHeight = 280 * picture->size().height / picture->size().width;
  EXPECT_NEAR(heightOf(*screen, 5), pictureHeight + 30, 0.01);
  ui::TableViewCell& cell = cellAt(*screen, 5);
  EXPECT_EQ(cell.reuseIdentifier(), "ImageCell");
  auto* view = dynamic_cast<ui::ImageView*>(cell.viewWithTag(2));
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->image());
  EXPECT_NEAR(view->frame().height(), pictureHeight, 0.01);
  EXPECT_EQ(view->frame().origin, platform::Point(20, 15));
}

TEST_F(GuideScreenTest, TypeZeroIsACentredLargeTitle) {
  writeContent("title.xml", guide(item("0", "Welcome")));
  auto screen = open("title.xml");
  GCDLabel* label = labelAt(*screen, 0);
  ASSERT_TRUE(label);
  ASSERT_EQ(label->textFrame().lines().size(), 1u);
  const auto& line = label->textFrame().lines().front();
  EXPECT_NEAR(line.origin.x, (label->frame().width() - line.width) / 2, 1);
  // 50 is the title's extra 20 plus the usual 30.
  EXPECT_NEAR(heightOf(*screen, 0), textHeight("Welcome", 32, 40) + 50, 0.01);
  const auto image = label->labelImageView()->image();
  ASSERT_TRUE(image);
  // Ink in the middle of the row, none near either edge.
  EXPECT_GT(countColor(*image, {100, 0, 80, label->frame().height()}, platform::Color::black(), 40), 10);
  EXPECT_EQ(countColor(*image, {0, 0, 40, label->frame().height()}, platform::Color::black(), 40), 0);
  EXPECT_EQ(countColor(*image, {label->frame().width() - 40, 0, 40, label->frame().height()},
                       platform::Color::black(), 40),
            0);
}

// The type is the leading integer plus 145. "abc" and a missing type count as 0, giving 145; "
// 2abc" gives 147, "9" 154 and "-1" 144; a number too large saturates at INT_MAX. An item without
// content has none.
TEST_F(GuideScreenTest, ReadsTypesAndContentLikeTheFile) {
  writeContent("types.xml",
               guide(item("abc", "not a number") + "<item><content>no type</content></item>" + item(" 2abc", "small") +
                         item("9", "outside") + item("-1", "negative") + item("99999999999", "huge") +
                         item("5", "no-such-picture.png") + "<item><type>3</type></item>",
                     "<chapter>" + item("3", "second chapter") + "</chapter>"));
  auto screen = open("types.xml");
  const auto& rows = screen->contentArray();
  ASSERT_EQ(rows.size(), 8u);  // nothing of the second chapter
  const int types[] = {145, 145, 147, 154, 144, INT_MAX, 150, 148};
  for (std::size_t row = 0; row < rows.size(); ++row) EXPECT_EQ(rows[row]->type(), types[row]) << row;
  EXPECT_FALSE(rows[7]->content());
  // Unknown kinds, a missing picture and missing content all get 30, the padding with nothing
  // measured.
  for (std::size_t row : {3u, 4u, 5u, 6u, 7u}) EXPECT_EQ(heightOf(*screen, row), 30) << row;
  // Rows of unknown kinds show nothing; the picture row without its picture shows none.
  for (std::size_t row : {3u, 4u, 5u}) EXPECT_TRUE(cellAt(*screen, row).contentView().subviews().empty());
  // The picture row still has its image view, just without an image.
  auto* missing = dynamic_cast<ui::ImageView*>(cellAt(*screen, 6).viewWithTag(2));
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->image());
}

// 40 rows cycling through types 0 to 4, all measured once when the file loads and stored.
TEST_F(GuideScreenTest, ScrollingBackUsesTheStoredHeights) {
  std::string items;
  for (int i = 0; i < 40; ++i) items += item(std::to_string(i % 5), "Row " + std::to_string(i) + ". " + kParagraph);
  writeContent("long.xml", guide(items));
  auto screen = open("long.xml");
  const std::vector<float> stored = screen->tableHeightArray();
  ASSERT_EQ(stored.size(), 40u);
  EXPECT_TRUE(std::all_of(stored.begin(), stored.end(), [](float h) { return h > 30; }));

  // A row whose text changed keeps the height measured for it: it is never measured again.
  screen->contentArray()[0]->setContent("short");
  auto& table = *screen->listView();
  // Scrolling to the end and back asks again for every row's height and cell.
  table.setContentOffset(table.maximumContentOffset());
  table.layoutIfNeeded();
  table.setContentOffset({0, 0});
  table.layoutIfNeeded();
  EXPECT_EQ(screen->tableHeightArray(), stored);
  EXPECT_EQ(heightOf(*screen, 0), stored[0]);
  // The table's own layout of row 0 also uses the stored height.
  EXPECT_EQ(table.rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(), stored[0]);
}

// 12 rounds of three rows: a text with a topic, an empty text, and a picture that alternates
// between a missing file (even i) and the bundle's (odd i). Cells are thus reused across rows with
// and without a picture or text.
TEST_F(GuideScreenTest, ReusedCellsShowNothingOfTheirEarlierRows) {
  std::string items;
  for (int i = 0; i < 12; ++i) {
    items += item("3", "Paragraph " + std::to_string(i) + " with a #topic" + std::to_string(i) + "#");
    items += item("3", "");  // an empty paragraph
    items += item("5", i % 2 ? kPicture : "missing.png");
  }
  writeContent("reuse.xml", guide(items));
  auto screen = open("reuse.xml");
  auto& table = *screen->listView();
  const double end = table.maximumContentOffset().y;
  // Steps of 97 points land at a different place within the rows each time, down to the end.
  for (double y = 0; y <= end; y += 97) {
    table.setContentOffset({0, y});
    table.layoutIfNeeded();
    waitForLabels(*screen);
    for (const auto& path : table.indexPathsForVisibleRows()) {
      const auto& model = *screen->contentArray()[path.row];
      auto& cell = cellAt(*screen, path.row);
      SCOPED_TRACE(path.row);
      if (model.type() == 150) {
        auto* view = dynamic_cast<ui::ImageView*>(cell.viewWithTag(2));
        ASSERT_TRUE(view);
        // A picture row shows a picture only when its file is the bundle's.
        EXPECT_EQ(view->image() != nullptr, *model.content() == kPicture);
        continue;
      }
      GCDLabel* label = labelAt(*screen, path.row);
      ASSERT_TRUE(label);
      EXPECT_EQ(label->shownText(), *model.content());
      // An empty text leaves no picture, so a reused label must drop the picture it had.
      EXPECT_EQ(label->labelImageView()->image() != nullptr, !model.content()->empty());
    }
  }
}

// Each piece is tapped through the window at its first rect. The alert's title names the kind and
// its message is the piece; plain text raises no alert.
TEST_F(GuideScreenTest, TappingAColouredPieceShowsItInItsAlert) {
  const std::string host = platform::Bundle::mainBundle()->setting("LinkSocialHost");
  writeContent("pieces.xml", guide(item("3", "Ask @壁纸工坊") + item("3", "Open #Classic# now") +
                                   item("3", "Visit http://" + host + "/tapestra today") + item("3", "Nothing here")));
  auto screen = open("pieces.xml");
  struct Case {
    std::size_t row;
    std::string piece;
    const char* title;  // nullptr: no alert
  };
  const Case cases[] = {
      {0, "@壁纸工坊", "提醒"},
      {1, "#Classic#", "话题"},
      {2, "http://" + host + "/tapestra", "链接"},
      {3, "Nothing", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    GCDLabel* label = labelAt(*screen, c.row);
    ASSERT_TRUE(label);
    const std::string& text = label->shownText();
    // The byte offset from find becomes a UTF-16 offset for the text frame.
    const auto at = platform::utf16OffsetOfUtf8(text, text.find(c.piece));
    const auto rects = label->textFrame().rectsForRange(at, platform::utf16Length(c.piece));
    ASSERT_FALSE(rects.empty());
    const Rect onScreen = label->convertRectToView(rects.front(), nullptr);
    tap(onScreen.midX(), onScreen.midY());
    const auto alert = ui::AlertView::visibleAlert();
    if (c.title == nullptr) {
      EXPECT_FALSE(alert);
      continue;
    }
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), c.title);
    EXPECT_EQ(alert->message(), c.piece);
    // The cancel button reads "cancel" and button 1 "ok".
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "cancel");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "ok");
    run("alert-tap ok");
    clock_.advance(1);
    // A second after ok, the tapped label is no longer highlighted.
    EXPECT_FALSE(label->isHighlighting());
  }
}

// The title follows what the piece holds. Any @ gives the mention title, even inside a topic such
// as #@both#; a topic gets the topic title and a link the link title. Anything else still gets an
// alert, with an empty title. The callback is called on a screen that was never pushed.
TEST_F(GuideScreenTest, AlertTitleFollowsWhatThePieceHolds) {
  const struct {
    const char* piece;
    const char* title;
  } cases[] = {{"@name", "提醒"}, {"#@both#", "提醒"}, {"#topic#", "话题"}, {"https://t.co/x", "链接"}, {"plain", ""}};
  auto screen = std::make_shared<TableViewController>();
  for (const auto& c : cases) {
    screen->GCDLabelCallback(c.piece);
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert) << c.piece;
    EXPECT_EQ(alert->title(), c.title) << c.piece;
    EXPECT_EQ(alert->message(), c.piece);
    // Dismissed so that the next case's alert is the visible one.
    alert->dismissWithClickedButtonIndex(0, false);
    clock_.advance(1);
  }
}

TEST_F(GuideScreenTest, BadContentFilesGiveAnEmptyVisibleTable) {
  // Bytes that are not the guide's XML; the length 18 keeps the bytes after the embedded zero
  // bytes, which a char pointer alone would cut off.
  writeContent("junk.xml", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 18));
  for (const char* name : {"no-such-file.xml", "junk.xml"}) {
    SCOPED_TRACE(name);
    auto screen = open(name);
    // A missing or unreadable file still shows the table, empty, and the HUD goes.
    EXPECT_FALSE(screen->listView()->isHidden());
    EXPECT_EQ(screen->listView()->numberOfRowsInSection(0), 0u);
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    // Popped so the next screen is pushed onto the Settings root again.
    navigation(kSettingsTab).popViewControllerAnimated(false);
  }
}

// With an empty name the HUD still goes, but the table stays hidden and holds no rows.
TEST_F(GuideScreenTest, WithoutAFileNameTheTableStaysHiddenAndTheHUDGoes) {
  auto screen = push("");
  EXPECT_TRUE(waitUntil(clock_, [] { return !ui::ProgressHUD::isVisible(); }));
  clock_.advance(1);
  EXPECT_TRUE(screen->listView()->isHidden());
  EXPECT_TRUE(screen->contentArray().empty());
}

// The file is read, parsed and measured on another thread: the main thread goes on while it
// loads, and the table appears with every row once it is done.
TEST_F(GuideScreenTest, ALargeFileLoadsOffTheMainThread) {
  // 100,000 items of type 7, outside the kinds 0 to 5, then a second chapter padded to at least 20
  // million bytes that the screen does not show.
  std::string xml = "<guide><chapter>";
  for (int i = 0; i < 100'000; ++i) xml += "<item><type>7</type><content>row</content></item>";
  xml += "</chapter><chapter>";
  const std::string ignored = item("3", std::string(200, 'x'));
  while (xml.size() < 20'000'000) xml += ignored;
  xml += "</chapter></guide>";
  writeContent("large.xml", xml);

  tabs().setSelectedIndex(kSettingsTab);
  const auto start = std::chrono::steady_clock::now();
  auto screen = std::make_shared<TableViewController>();
  screen->setContentFileName("large.xml");
  navigation(kSettingsTab).pushViewController(screen, false);
  ASSERT_TRUE(screen->listView());
  EXPECT_TRUE(screen->listView()->isHidden());
  EXPECT_TRUE(ui::ProgressHUD::isVisible());
  // The push returns in under 0.1 s of real time with the table hidden and the HUD up, so reading,
  // parsing and measuring have not run on the main thread.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.1);

  ASSERT_TRUE(waitUntil(clock_, [&screen] { return !screen->listView()->isHidden(); }));
  // Rows come from the first chapter only.
  EXPECT_EQ(screen->listView()->numberOfRowsInSection(0), 100'000u);
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
}

TEST_F(GuideScreenTest, TheBackButtonPopsTheScreen) {
  writeContent("one.xml", guide(item("1", "Title")));
  auto screen = open("one.xml");
  ASSERT_EQ(navigation(kSettingsTab).viewControllers().size(), 2u);
  // (25, 42) is where the bar's left button lies.
  tap(25, 42);  // the bar's left button
  clock_.advance(1);
  EXPECT_EQ(navigation(kSettingsTab).viewControllers().size(), 1u);
}

// "Q&A For Tapestra" in Settings pushes the guide that ships in the bundle; the tab bar stays.
TEST_F(GuideScreenTest, SettingsOpensTheShippedGuide) {
  tapTab(kSettingsTab);
  // Selecting the row pushes the guide's screen onto the Settings stack.
  tap(160, 185);  // the "Q&A For Tapestra" row
  clock_.advance(0.5);
  auto screen = std::dynamic_pointer_cast<TableViewController>(navigation(kSettingsTab).viewControllers().back());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->contentFileName(), "newbies_list_12_en.xml");
  EXPECT_EQ(screen->navibarText(), "Q&A for Tapestra");
  EXPECT_FALSE(tabs().tabBarHidden());
  // The table runs under the tab bar; its end scrolls up above it.
  EXPECT_EQ(screen->listView()->frame(), Rect(0, 65, 320, 503));
  EXPECT_EQ(screen->listView()->contentInset().bottom, ui::TabBarController::kTabBarHeight);
  ASSERT_TRUE(waitUntil(clock_, [&screen] { return !screen->listView()->isHidden(); }));

  // Every row kind, every picture in the bundle, and mentions (one in ideographs), topics and
  // links that the label colours.
  std::set<int> kinds;
  std::set<std::string> pieceKinds;
  bool ideographMention = false;
  // A separate window hosts a fresh 280 by 2000 label for each text row, tall enough to lay out a
  // whole text apart from the screen's cells.
  auto window = std::make_shared<ui::Window>(Rect{0, 0, 320, 568});
  for (const auto& row : screen->contentArray()) {
    kinds.insert(row->type());
    ASSERT_TRUE(row->content());
    if (row->type() == 150) {
      // Each picture row must have its image data from the bundle.
      EXPECT_TRUE(row->imageData()) << *row->content();
      continue;
    }
    auto label = std::make_shared<GCDLabel>(Rect{0, 0, 280, 2000});
    window->addSubview(label);
    label->setText(*row->content());
    ASSERT_TRUE(waitForRenders(clock_, *label));
    for (const auto& range : label->rangeArr()) {
      const std::string piece = platform::utf16Substring(label->shownText(), range.location, range.length);
      // The first character gives the kind: @ a mention, # a topic, anything else a link.
      pieceKinds.insert(piece.substr(0, 1) == "@" ? "mention" : piece.substr(0, 1) == "#" ? "topic" : "link");
      // A UTF-8 lead byte of 0xE4 or more after the @ starts a three-byte character from U+4000
      // up, where the common ideographs lie.
      if (piece[0] == '@' && static_cast<unsigned char>(piece[1]) >= 0xE4) ideographMention = true;
    }
  }
  // The shipped guide uses all six kinds, 145 to 150.
  EXPECT_EQ(kinds, (std::set<int>{145, 146, 147, 148, 149, 150}));
  EXPECT_EQ(pieceKinds, (std::set<std::string>{"mention", "topic", "link"}));
  EXPECT_TRUE(ideographMention);
}

}  // namespace
}  // namespace app_tests
