// The element-tree reader: dotted paths from the root, first children by name, text of
// descendants, damaged documents recovered, missing files, and no entity or network loading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/XMLDocument.h"

namespace {

using platform::XMLDocument;
using platform::XMLElement;

// Gathers element text in the order iterate visits matches, so a test compares whole lists; a path
// that matches nothing leaves the vector empty.
std::vector<std::string> texts(const XMLDocument& document, std::string_view path) {
  std::vector<std::string> found;
  document.iterate(path, [&found](const XMLElement& element) { found.push_back(element.text()); });
  return found;
}

TEST(XMLDocument, WalksADottedPathThroughFirstChildren) {
  const auto document = XMLDocument::fromText(
      "<root><a><b>1</b><c>x</c><b>2</b></a><a><b>3</b></a><b>top</b></root>");
  EXPECT_EQ(texts(document, "a.b"), (std::vector<std::string>{"1", "2"}));  // only the first <a>
  // Only the root's direct <b> matches; the <b> elements inside each <a> are not reached by a
  // one-segment path.
  EXPECT_EQ(texts(document, "b"), (std::vector<std::string>{"top"}));
  // A last segment matches every child of that name, and text joins all descendant text, so the
  // first <a> gives 1, x and 2 as "1x2".
  EXPECT_EQ(texts(document, "a"), (std::vector<std::string>{"1x2", "3"}));
  // A name missing in any segment ends the walk with no match rather than an error.
  EXPECT_TRUE(texts(document, "missing.b").empty());
  EXPECT_TRUE(texts(document, "a.missing").empty());
  ASSERT_TRUE(document.rootElement());
  EXPECT_EQ(document.rootElement()->name(), "root");
}

TEST(XMLDocument, TextHoldsDescendantsAndCData) {
  const auto document = XMLDocument::fromText(
      "<r><item><type> 5</type><content>A <i>bold</i> &amp; <![CDATA[<raw>]]> 壁纸</content><empty/></item></r>");
  const auto item = document.rootElement()->child("item");
  ASSERT_TRUE(item);
  // The leading space stays because text is not trimmed.
  EXPECT_EQ(item->child("type")->text(), " 5");
  // Text joins the nested <i> text, decodes &amp; and keeps CDATA content as written, with the
  // UTF-8 bytes passed through.
  EXPECT_EQ(item->child("content")->text(), "A bold & <raw> 壁纸");
  EXPECT_EQ(item->child("empty")->text(), "");
  EXPECT_FALSE(item->child("none"));
  EXPECT_EQ(item->children("content").size(), 1u);
}

TEST(XMLDocument, RecoversWhatItCanOfADamagedDocument) {
  const auto truncated = XMLDocument::fromText("<r><chapter><item>one</item><item>two</item><item>thr");
  // The document is cut inside the third item, yet the first two items are still reached.
  EXPECT_EQ(texts(truncated, "chapter.item").front(), "one");
  EXPECT_GE(texts(truncated, "chapter.item").size(), 2u);

  // The third input is built with an explicit length so its embedded zero byte is kept; built from
  // a plain C string it would end at that byte.
  for (const std::string& junk : {std::string(), std::string("not xml at all"), std::string("\x00\xff\xfe", 3)}) {
    const auto document = XMLDocument::fromText(junk);
    EXPECT_FALSE(document.rootElement()) << junk;
    // Iterating a document that has no root yields nothing rather than failing.
    EXPECT_TRUE(texts(document, "chapter.item").empty());
  }
}

TEST(XMLDocument, AMissingFileHasNoRoot) {
  testing_support::TemporaryDeviceRoot root;
  EXPECT_FALSE(XMLDocument::fromFile(root.path() + "/none.xml").rootElement());
  testing_support::writeFile(root.path() + "/one.xml", "<r><chapter><item>a</item></chapter></r>");
  EXPECT_EQ(texts(XMLDocument::fromFile(root.path() + "/one.xml"), "chapter.item"), std::vector<std::string>{"a"});
}

// External entities are neither fetched nor read, and nested entities do not blow up.
TEST(XMLDocument, LoadsNoExternalEntityAndSurvivesEntityBombs) {
  testing_support::TemporaryDeviceRoot root;
  testing_support::writeFile(root.path() + "/secret.txt", "secret");
  const auto external = XMLDocument::fromText("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file://" +
                                              root.path() + "/secret.txt\">]><r><c>&e;</c></r>");
  ASSERT_TRUE(external.rootElement());
  // The file exists and is readable, so its word would show in c's text if the entity had been
  // read.
  EXPECT_EQ(external.rootElement()->child("c")->text().find("secret"), std::string::npos);

  std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a0 \"lol\">";
  // Each level repeats the one below ten times, so a9 would expand to 10^9 copies of "lol", about
  // three billion characters.
  for (int i = 1; i < 10; ++i) {
    bomb += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) bomb += "&a" + std::to_string(i - 1) + ";";
    bomb += "\">";
  }
  bomb += "]><r><c>&a9;</c></r>";
  const auto document = XMLDocument::fromText(bomb);
  // A parser that refuses the document or drops c also passes; only text that is present is
  // size-checked.
  if (const auto r = document.rootElement()) {
    if (const auto c = r->child("c")) {
      EXPECT_LT(c->text().size(), 10'000'000u);
    }
  }
}

}  // namespace
