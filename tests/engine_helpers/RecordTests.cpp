// The picture record, JSON text, colours from hexadecimal numbers and picture compression.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSupport.h"
#include "engine/Engine/LLPetPicture.h"
#include "engine/Engine/NSDictionary+BVJSONString.h"
#include "engine/Engine/UIColor+Helpers.h"
#include "engine/Engine/UIImage+Compress.h"
#include "platform/foundation/Json.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// The id arrives as text and is read as a number; description is null; distance is real; "unknown"
// has no field.
const Dictionary kServiceRecord = {
    {"like_count", 12},      {"id", "4711"},  // texts are read by their number
    {"picture", "pets/a b.jpg"}, {"liked", true},
    {"create_time", 1401624000}, {"description", Value()},  // null: no description
    {"distance", 250.9},     {"unknown", "ignored"},
};

// "liked" true reads as 1 and a distance of 250.9 as 250.
TEST(LLPetPicture, ReadsTheServiceDictionary) {
  const auto record = LLPetPicture::modelObjectWithDictionary(kServiceRecord);
  EXPECT_EQ(record->likeCount(), 12);
  EXPECT_EQ(record->pictureId(), 4711);
  EXPECT_EQ(record->picture(), "pets/a b.jpg");
  EXPECT_EQ(record->liked(), 1);
  EXPECT_EQ(record->createTime(), 1401624000);
  EXPECT_EQ(record->pictureDescription(), std::nullopt);
  EXPECT_EQ(record->distance(), 250);

  // A non-dictionary value leaves every field empty, and a number where text belongs leaves
  // picture unset.
  EXPECT_EQ(LLPetPicture(Value(Array{1, 2})), LLPetPicture());  // no dictionary: every field empty
  EXPECT_EQ(LLPetPicture(Dictionary{{"picture", 5}}).picture(), std::nullopt);
}

// The dictionary form leaves out the empty description and the unknown key, writes id as an
// integer, and reads back to an equal record.
TEST(LLPetPicture, DictionaryFormRoundTripsAndDescribes) {
  const LLPetPicture record(kServiceRecord);
  const Dictionary dictionary = record.dictionaryRepresentation();
  const Dictionary expected = {{"like_count", 12}, {"id", 4711},          {"picture", "pets/a b.jpg"},
                               {"liked", 1},       {"create_time", 1401624000}, {"distance", 250}};
  EXPECT_EQ(dictionary, expected);
  EXPECT_TRUE(dictionary.find("id")->isInteger());
  EXPECT_EQ(LLPetPicture(dictionary), record);
  // Fields in their fixed order, four-space indent, one per line ending in ";".
  EXPECT_EQ(record.description(),
            "{\n    like_count = 12;\n    id = 4711;\n    picture = \"pets/a b.jpg\";\n    liked = 1;\n"
            "    create_time = 1401624000;\n    distance = 250;\n}");
}

// The keyed form differs from the service form: "createTime" instead of "create_time", and the
// distance stored as a real.
TEST(LLPetPicture, KeyedCodingRoundTripsThroughAnArchive) {
  LLPetPicture record(kServiceRecord);
  record.setPictureDescription("Mia, 2 years");
  record.setDistance(-7);

  Dictionary coder;
  record.encodeWithCoder(coder);
  EXPECT_TRUE(coder.find("distance")->isReal());  // the distance is coded as a real
  EXPECT_EQ(coder.find("createTime")->integerOr(), 1401624000);
  EXPECT_EQ(*coder.find("description"), Value("Mia, 2 years"));

  const auto restored = LLPetPicture::unarchiveObjectWithData(record.archivedData());
  ASSERT_TRUE(restored);
  EXPECT_EQ(*restored, record);
  // A coded distance of 3.99 reads back as 3.
  EXPECT_EQ(LLPetPicture::initWithCoder({{"distance", 3.99}})->distance(), 3);  // read back truncated
  // Four bytes that are no archive give no record.
  EXPECT_FALSE(LLPetPicture::unarchiveObjectWithData({'n', 'o', 'p', 'e'}));
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold, so equality after the round trip shows
// big integers stay integers; only the pretty form has newlines.
TEST(Json, WritesAndReadsBack) {
  const Value value = Dictionary{
      {"text", "Grüße \"quoted\" \\ 动态"}, {"big", 9007199254740993LL}, {"negative", -42},
      {"real", 2.5}, {"yes", true}, {"nothing", Value()},
      {"list", Array{1, "two", Array{}, Dictionary{}}}, {"nested", Dictionary{{"a", Dictionary{{"b", 1}}}}},
  };
  for (bool pretty : {false, true}) {
    const auto text = platform::toJson(value, pretty);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find('\n') != std::string::npos, pretty);
    const auto back = platform::fromJson(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
    EXPECT_TRUE((*back)["big"].isInteger());
    EXPECT_TRUE((*back)["real"].isReal());
  }
  EXPECT_EQ(platform::toJson(Array{1, "a"}), "[1,\"a\"]");
}

// Refused: empty text, unclosed or trailing-comma containers, missing values, unquoted keys, a
// bare string or number, and text after the value.
TEST(Json, RefusesWhatIsNoJson) {
  for (const char* text : {"", "{", "[1,]", "{\"a\":}", "{a:1}", "\"just text\"", "42", "{\"a\":1} trailing"})
    EXPECT_EQ(platform::fromJson(text), std::nullopt) << text;

  // None of these can be written: a top-level string, data, a date and infinity; each failure must
  // fill the error text.
  const Value unwritable[] = {Value("top-level text"), Value(Dictionary{{"data", platform::Data{1, 2}}}),
                              Value(Array{platform::Date{0}}),
                              Value(Array{std::numeric_limits<double>::infinity()})};
  for (const Value& value : unwritable) {
    std::string error;
    EXPECT_EQ(platform::toJson(value, false, &error), std::nullopt);
    EXPECT_FALSE(error.empty());
  }
}

// On success nothing is printed; on failure the result is "{}" and exactly one line starting with
// the error prefix is printed.
TEST(BVJSONString, WritesTheDictionaryOrPrintsTheError) {
  testing_support::ConsoleCapture console;
  EXPECT_EQ(BVJSONString::bv_jsonStringWithPrettyPrint({{"a", 1}}, false), "{\"a\":1}");
  EXPECT_EQ(platform::fromJson(BVJSONString::bv_jsonStringWithPrettyPrint({{"a", Array{1}}}, true)),
            Value(Dictionary{{"a", Array{1}}}));
  EXPECT_TRUE(console.lines().empty());
  EXPECT_EQ(BVJSONString::bv_jsonStringWithPrettyPrint({{"when", platform::Date{0}}}, true), "{}");
  ASSERT_EQ(console.lines().size(), 1u);
  EXPECT_TRUE(console.lines()[0].starts_with("bv_jsonStringWithPrettyPrint: error: ")) << console.lines()[0];
}

// Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, each divided by 255: 0x80
// gives 128 / 255, about 0.502.
TEST(ColorWithHex, SplitsTheBytes) {
  const struct {
    std::uint32_t hex;
    double alpha;
    platform::Color expected;
  } cases[] = {
      {0xFF8000, 1.0, {1.0, 128 / 255.0, 0.0, 1.0}},  // orange
      {0x000000, 1.0, {0, 0, 0, 1}},
      {0xFFFFFF, 0.5, {1, 1, 1, 0.5}},
      {0x123456, 0.0, {0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 0}},
      {0xAB00FF00, 1.0, {0, 1, 0, 1}},  // bits above the red byte are ignored
  };
  for (const auto& c : cases) EXPECT_EQ(Helpers::colorWithHex(c.hex, c.alpha), c.expected) << std::hex << c.hex;
  // Leaving alpha out is the same as an alpha of 1.
  EXPECT_EQ(Helpers::colorWithHex(0xFF8000), Helpers::colorWithHex(0xFF8000, 1.0));
  EXPECT_NEAR(Helpers::colorWithHex(0xFF8000).g, 0.502, 0.001);
}

// A picture of noise, which JPEG cannot make small.
std::shared_ptr<platform::Image> noise(int width, int height, double scale = 1) {
  // A linear congruential step from a fixed seed, so the picture is the same on every run; the top
  // 24 bits of the state become RGB under an opaque alpha.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  std::uint32_t state = 12345;
  for (auto& pixel : pixels) {
    state = state * 1664525u + 1013904223u;
    pixel = 0xFF000000u | (state >> 8);
  }
  return platform::Image::fromArgb(width, height, pixels, scale);
}

// A picture whose longer side exceeds 200 points is scaled down so that side becomes 200 pixels at
// scale 1: 300x600 gives 100x200, and 500x500 at scale 2 (250 points) gives 200x200. At or below
// 200 points the same image object comes back.
TEST(Compress, ScalesLargePicturesToTwoHundredPoints) {
  const struct {
    int width, height;
    double scale;
    bool same;
    int expectedWidth, expectedHeight;
  } cases[] = {
      {400, 100, 1, false, 200, 50},
      {300, 600, 1, false, 100, 200},
      {500, 500, 2, false, 200, 200},  // 250 points a side
      {400, 400, 2, true, 400, 400},   // 200 points a side
      {120, 80, 1, true, 120, 80},
  };
  for (const auto& c : cases) {
    const auto image = platform::Image::blank(c.width, c.height, c.scale);
    const auto result = Compress::compressedImage(image);
    ASSERT_TRUE(result);
    // Compares pointers, so "same" means the very object passed in.
    EXPECT_EQ(result == image, c.same) << c.width << "x" << c.height;
    EXPECT_EQ(result->pixelWidth(), c.expectedWidth);
    EXPECT_EQ(result->pixelHeight(), c.expectedHeight);
    if (!c.same) {
      EXPECT_EQ(result->scale(), 1);
    }
  }
}

// Quality is 1 - 20000 / full size: an 80000-byte JPEG at full quality would give 0.75. The small
// blank picture gets 1.0.
TEST(Compress, QualityAimsAtTwentyThousandBytes) {
  const auto small = platform::Image::blank(20, 20);
  EXPECT_EQ(Compress::compressionQuality(*small), 1.0);

  const auto large = noise(300, 300);
  const auto full = large->jpegData(1.0);
  ASSERT_TRUE(full);
  ASSERT_GT(full->size(), 20000u);
  const double quality = Compress::compressionQuality(*large);
  EXPECT_DOUBLE_EQ(quality, 1 - 20000.0 / static_cast<double>(full->size()));
  EXPECT_EQ(Compress::compressedData(*large), large->jpegData(quality));
  EXPECT_LT(Compress::compressedData(*large)->size(), full->size());

  // A quality below 0 acts as 0 and above 1 as 1, while NaN gives no data.
  EXPECT_EQ(Compress::compressedData(*large, -3), large->jpegData(0));
  EXPECT_EQ(Compress::compressedData(*large, 7), full);
  EXPECT_EQ(Compress::compressedData(*large, std::nan("")), std::nullopt);
}

}  // namespace
