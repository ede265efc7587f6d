/*
 * Round-trips every value kind through both the XML and the binary property-list encoders and
 * checks that Value::fromPlist gives back equal values, the same kinds and the same dictionary key
 * order. everyKind builds one dictionary holding all kinds, and the parameterised fixture picks
 * the encoder for each run. Hand-written XML and hand-built binary lists check file order, U+0000
 * in text and broken offsets. Decoding gives no value on bad input, and an error text when one is
 * asked for. The file tests check that writeToFile replaces a file in one step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

using platform::Array;
using platform::Data;
using platform::Date;
using platform::Dictionary;
using platform::Value;

namespace {

// Copies exactly text.size() bytes, so a NUL inside a std::string built with an explicit length is
// kept in the Data.
Data bytesOf(std::string_view text) { return Data(text.begin(), text.end()); }

// Every kind a property list holds, with keys out of alphabetical order.
Value everyKind() {
  // Covers a value beyond 32 bits, a whole real (3.0) that must stay a real, empty data, an empty
  // key, and empty containers nested at depth.
  return Dictionary{
      {"zeta", "text"},
      {"alpha", 42},
      {"negative", -9000000000LL},
      {"real", 0.1},
      {"wholeReal", 3.0},
      {"yes", true},
      {"no", false},
      {"bytes", Data{0, 1, 2, 0xfe, 0xff}},
      {"empty bytes", Data{}},
      {"when", Date{1387000000}},
      {"unicode", "Grüße, 世界 \xF0\x9F\x8E\x86 <&>\"'"},
      {"", "empty key"},
      {"list", Array{1, "two", Array{}, Dictionary{{"k", 2.5}}}},
      {"nested", Dictionary{{"m", Dictionary{}}, {"b", Array{true}}, {"a", "x"}}},
  };
}

enum class Format { Xml, Binary };

class PlistRoundTrip : public testing::TestWithParam<Format> {
 protected:
  // GetParam picks the encoder, so each TEST_P below runs once for each Format given to
  // INSTANTIATE_TEST_SUITE_P.
  static Data encode(const Value& v) { return GetParam() == Format::Xml ? v.toXmlPlist() : v.toBinaryPlist(); }
};

TEST_P(PlistRoundTrip, KeepsEveryKindTypesAndKeyOrder) {
  const Value original = everyKind();
  const auto back = Value::fromPlist(encode(original));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, original);
  EXPECT_EQ(back->dictionary()->keys(), original.dictionary()->keys());
  EXPECT_EQ((*back)["nested"].dictionary()->keys(), (std::vector<std::string>{"m", "b", "a"}));
  // Needed because numbers compare by value: 3.0 decoded as integer 3 would still pass the
  // equality above, but its type would differ here.
  for (const auto& [key, value] : *original.dictionary()) EXPECT_EQ((*back)[key].type(), value.type()) << key;
}

TEST_P(PlistRoundTrip, DatesOnBothSidesOfTheEpochs) {
  // Whole seconds: XML lists carry no fraction of a second.
  for (double seconds : {0.0, -86400.0 * 365, 978307200.0, 978307199.0, 1700000000.0}) {
    const auto back = Value::fromPlist(encode(Value(Array{Date{seconds}})));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->at(0).date(), Date{seconds}) << seconds;
  }
}

TEST_P(PlistRoundTrip, TopLevelArrayAndScalars) {
  // A list's root may also be an array, a string or a number, not only a dictionary.
  for (const Value& v : {Value(Array{"a", 1}), Value("solo"), Value(7)}) {
    const auto back = Value::fromPlist(encode(v));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, v);
  }
}

// The lambda names each instance "Xml" or "Binary" in the test output.
INSTANTIATE_TEST_SUITE_P(Formats, PlistRoundTrip, testing::Values(Format::Xml, Format::Binary),
                         [](const auto& p) { return p.param == Format::Xml ? "Xml" : "Binary"; });

TEST(PlistTest, ReadsHandWrittenXmlInFileOrder) {
  const auto v = Value::fromPlist(bytesOf(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleIdentifier</key><string>com.example.app</string>
  <key>Count</key><integer>-12</integer>
  <key>Scale</key><real>2.5</real>
  <key>Enabled</key><true/>
  <key>Blob</key><data>AAH/</data>
  <key>Since</key><date>2013-12-14T05:46:40Z</date>
  <key>AppleLanguages</key><array><string>zh-Hans</string><string>en</string></array>
  <key>Amp</key><string>a &amp; b</string>
</dict>
</plist>)"));
  ASSERT_TRUE(v.has_value());
  // The keys come back in the order they appear in the file, not sorted.
  EXPECT_EQ(v->dictionary()->keys(), (std::vector<std::string>{"CFBundleIdentifier", "Count", "Scale", "Enabled", "Blob",
                                                              "Since", "AppleLanguages", "Amp"}));
  EXPECT_EQ((*v)["CFBundleIdentifier"].stringOr(), "com.example.app");
  EXPECT_EQ((*v)["Count"].integer(), -12);
  EXPECT_EQ((*v)["Scale"].real(), 2.5);
  EXPECT_EQ((*v)["Enabled"].boolean(), true);
  // The base64 text inside data is decoded to raw bytes.
  EXPECT_EQ(*(*v)["Blob"].data(), (Data{0, 1, 0xff}));
  // The date text is read as seconds and compared against a Date.
  EXPECT_EQ((*v)["Since"].date(), Date{1387000000});
  EXPECT_EQ((*v)["AppleLanguages"].at(0).stringOr(), "zh-Hans");
  // The entity in the text is turned back into the plain ampersand.
  EXPECT_EQ((*v)["Amp"].stringOr(), "a & b");
}

TEST(PlistTest, BinaryKeepsFractionalSeconds) {
  // Fractions of a second, a negative fraction among them, survive only the binary form, so this
  // test has no XML run.
  const Value v(Array{Date{1700000000.25}, Date{-0.5}, Date{978307100.75}});
  const auto back = Value::fromPlist(v.toBinaryPlist());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, v);
}

TEST(PlistTest, MalformedInputGivesNothing) {
  const std::string truncatedBinary = [] {
    const Data bin = Value(Dictionary{{"a", "bcdefgh"}, {"i", 1}}).toBinaryPlist();
    // The cast gives the iterator a signed offset. Half the bytes are kept, so the trailer at the
    // end is lost.
    return std::string(bin.begin(), bin.begin() + static_cast<long>(bin.size() / 2));
  }();
  // In order: no bytes, no markup, a dict left open, a dict never closed before </plist>, an
  // integer never closed, and the binary header followed by three stray bytes.
  const std::string cases[] = {
      "",
      "plain text, not a list",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>",
      "<plist version=\"1.0\"><dict><key>a</key><string>x</string></plist>",
      "<plist version=\"1.0\"><array><integer>1</array></plist>",
      std::string("bplist00\x01\x02\x03", 11),
      truncatedBinary,
  };
  for (const auto& text : cases) EXPECT_FALSE(Value::fromPlist(bytesOf(text)).has_value()) << text;
}

// Binary lists a fuzzer found: a string or a dictionary key holding U+0000 once aborted the
// process inside libplist. Built by hand: "bplist00", the objects, their offsets, the trailer.
Data binaryList(const std::vector<std::uint8_t>& objects, const std::vector<std::uint8_t>& offsets) {
  Data list{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  list.insert(list.end(), objects.begin(), objects.end());
  // The offset table starts right after the objects. Its position must fit in one byte, as must
  // the object count in the trailer, so each list built here stays under 256 bytes.
  const auto table = static_cast<std::uint8_t>(list.size());
  list.insert(list.end(), offsets.begin(), offsets.end());
  const Data trailer{0, 0, 0, 0, 0, 0, 1, 1,                                       // offset and reference sizes
                     0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(offsets.size()),  // objects
                     0, 0, 0, 0, 0, 0, 0, 0,                                       // the root is object 0
                     0, 0, 0, 0, 0, 0, 0, table};
  list.insert(list.end(), trailer.begin(), trailer.end());
  return list;
}

TEST(PlistTest, BinaryTextHoldingNulIsAnErrorNotAnAbort) {
  // UTF-16 "\u00e9" followed by a last character: U+0000, or "x" for the list that is fine.
  const auto text = [](std::uint8_t last) { return std::vector<std::uint8_t>{0x62, 0x00, 0xE9, 0x00, last}; };
  // The only object starts at offset 8, right after the eight header bytes.
  const auto rootString = [&](std::uint8_t last) { return binaryList(text(last), {8}); };
  const auto dictionaryKey = [&](std::uint8_t last) {
    std::vector<std::uint8_t> objects{0xD1, 0x01, 0x02};  // { object 1: object 2 }
    const auto key = text(last);
    objects.insert(objects.end(), key.begin(), key.end());
    objects.push_back(0x09);  // true
    // The dictionary takes 3 bytes at offset 8, the key 5 bytes at 11, and true 1 byte at 16.
    return binaryList(objects, {8, 11, 16});
  };
  // Guards the layout the cases below depend on: 8 header bytes, 5 object bytes, 1 offset byte and
  // a 32-byte trailer make 46.
  ASSERT_EQ(rootString(0).size(), 46u);
  const struct {
    const char* name;
    Data list;
    std::optional<Value> value;
    std::string error;
  } cases[] = {
      {"root string", rootString(0), std::nullopt, "a string holds the character U+0000"},
      {"dictionary key", dictionaryKey(0), std::nullopt, "a dictionary key holds the character U+0000"},
      {"root string without U+0000", rootString('x'), Value("\u00e9x"), ""},
      {"dictionary key without U+0000", dictionaryKey('x'), Value(Dictionary{{"\u00e9x", true}}), ""},
      {"offset table beyond the end", [&] { Data d = binaryList(text('x'), {8}); d.back() = 200; return d; }(),
       std::nullopt, "not a property list"},
      {"object offset inside the trailer", binaryList(text('x'), {40}), std::nullopt, "not a property list"},
  };
  // In the last two cases the list is also 46 bytes, so its trailer spans bytes 14 to 45. Setting
  // the last byte to 200 puts the offset table past the end, and offset 40 puts the object inside
  // the trailer.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh error string for each case, so an empty result shows that a list which decodes well
    // wrote no message.
    std::string error;
    EXPECT_EQ(Value::fromPlist(c.list, &error), c.value);
    EXPECT_EQ(error, c.error);
  }
  // An XML list with a literal U+0000 in a string is refused too.
  const std::string xml = std::string("<plist version=\"1.0\"><string>a") + '\0' + "b</string></plist>";
  std::string error;
  EXPECT_FALSE(Value::fromPlist(bytesOf(xml), &error).has_value());
  EXPECT_EQ(error, "a string holds the character U+0000");
}

TEST(PlistTest, NullHasNoListForm) {
  // A null Value has no list form, so encoding it gives no bytes.
  EXPECT_TRUE(Value().toXmlPlist().empty());
  // A dictionary entry holding null is dropped when encoded, so only "kept" comes back.
  const auto back = Value::fromPlist(Value(Dictionary{{"gone", Value()}, {"kept", 1}}).toXmlPlist());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, Value(Dictionary{{"kept", 1}}));
}

TEST(PlistTest, WriteToFileReplacesAtomically) {
  testing_support::TemporaryDeviceRoot root;
  const std::string folder = root.path() + "/plists";
  ASSERT_TRUE(platform::fs::createDirectory(folder));
  const std::string path = folder + "/Info.plist";
  ASSERT_TRUE(Value(Dictionary{{"v", 1}}).writeToFile(path));
  // The second write replaces the file made by the first.
  ASSERT_TRUE(everyKind().writeToFile(path));
  EXPECT_EQ(Value::fromPlistFile(path), everyKind());
  // Only Info.plist is left in the folder, so nothing else was left next to it.
  EXPECT_EQ(platform::fs::contentsOfDirectory(folder)->size(), 1u);  // no temporary left behind
  EXPECT_FALSE(Value().writeToFile(path));
  // Writing fails when the parent folder does not exist; the folder is not created.
  EXPECT_FALSE(everyKind().writeToFile(root.path() + "/missing/Info.plist"));
  std::string error;
  EXPECT_FALSE(Value::fromPlistFile(root.path() + "/absent.plist", &error).has_value());
  // An absent file gives no value, with "missing" as its error text.
  EXPECT_EQ(error, "missing");
}

}  // namespace
