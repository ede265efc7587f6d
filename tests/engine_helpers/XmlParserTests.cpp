// WYXMLParser: the tree of dictionaries, arrays and texts built from XML events.
#include <gtest/gtest.h>

#include "engine/Engine/WYXMLParser.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Returns the root object whether or not parsing succeeded. The failure cases rely on rootObject
// still being readable after a failed parse.
Value parsed(std::string_view xml, bool* success = nullptr) {
  WYXMLParser parser(xml);
  const bool ok = parser.parse();
  if (success) *success = ok;
  return parser.rootObject();
}

// A name seen once among siblings maps to its text or dictionary. A name repeated among siblings
// collects into an array in document order. Attributes share one dictionary with the element's
// children. A leaf with attributes keeps its text under wy_xml_nodevalue, and an empty leaf gives
// "".
TEST(WYXMLParser, BuildsTheTreeOfAWellFormedDocument) {
  const struct {
    const char* what;
    const char* xml;
    Value expected;
  } cases[] = {
      {"repeated children become an array",
       "<root>\n  <item>a</item>\n  <item>b</item>\n  <item>c</item>\n  <single>x</single>\n</root>",
       Dictionary{{"root", Dictionary{{"item", Array{"a", "b", "c"}}, {"single", "x"}}}}},
      {"repeated elements with children",
       "<list><entry><n>1</n></entry><entry><n>2</n><m>3</m></entry></list>",
       Dictionary{{"list", Dictionary{{"entry", Array{Dictionary{{"n", "1"}}, Dictionary{{"n", "2"}, {"m", "3"}}}}}}}},
      {"attributes of a leaf hold its text under wy_xml_nodevalue",
       "<root><item id=\"7\" kind='k'>a</item></root>",
       Dictionary{{"root", Dictionary{{"item", Dictionary{{"id", "7"}, {"kind", "k"}, {"wy_xml_nodevalue", "a"}}}}}}},
      {"attributes of an element with children hold its children",
       "<root><box kind=\"k\"><inner>v</inner></box></root>",
       Dictionary{{"root", Dictionary{{"box", Dictionary{{"kind", "k"}, {"inner", "v"}}}}}}},
      {"repeated leaves with attributes",
       "<r><p n=\"1\">x</p><p n=\"2\"/></r>",
       Dictionary{{"r", Dictionary{{"p", Array{Dictionary{{"n", "1"}, {"wy_xml_nodevalue", "x"}},
                                               Dictionary{{"n", "2"}, {"wy_xml_nodevalue", ""}}}}}}}},
      {"empty leaves, entities and CDATA",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><e/><t>x &amp; y&#33;<![CDATA[<z>]]></t><u>动态</u></r>",
       Dictionary{{"r", Dictionary{{"e", ""}, {"t", "x & y!<z>"}, {"u", "动态"}}}}},
      {"a root attribute", "<root version=\"2\"><a>1</a></root>",
       Dictionary{{"root", Dictionary{{"version", "2"}, {"a", "1"}}}}},
  };
  for (const auto& c : cases) {
    // Starts opposite to the expected result, so the check proves that parsed wrote the flag.
    bool ok = false;
    EXPECT_EQ(parsed(c.xml, &ok), c.expected) << c.what;
    EXPECT_TRUE(ok) << c.what;
  }
}

// A failed parse leaves an empty Value, unless a root element had already closed. In the last case
// the finished <a> is kept even though the parse fails.
TEST(WYXMLParser, MalformedDocumentsFailAndKeepWhatWasFinished) {
  const struct {
    const char* what;
    const char* xml;
    Value expected;
  } cases[] = {
      {"empty", "", Value()},
      {"unclosed root", "<root><a>1</a>", Value()},
      {"mismatched end", "<root><a>1</b></root>", Value()},
      {"undeclared entity", "<root>&nope;</root>", Value()},
      {"not XML", "just some text", Value()},
      {"a second root after the first", "<a>1</a><b/>", Dictionary{{"a", "1"}}},
  };
  for (const auto& c : cases) {
    // Starts at true so that a failure really has to be written.
    bool ok = true;
    EXPECT_EQ(parsed(c.xml, &ok), c.expected) << c.what;
    EXPECT_FALSE(ok) << c.what;
  }
}

TEST(WYXMLParser, ParsesAgainFromTheStart) {
  // Built from raw bytes rather than from text.
  WYXMLParser parser(platform::Data{'<', 'a', '>', '1', '<', '/', 'a', '>'});
  EXPECT_TRUE(parser.parse());
  // A second parse rebuilds the tree from scratch. The result is a single "a", not an array of
  // two, so no state carries over between runs.
  EXPECT_TRUE(parser.parse());
  EXPECT_EQ(parser.rootObject(), Value(Dictionary{{"a", "1"}}));
}

}  // namespace
