/*
 * Checks the platform Value type and its Dictionary. A dictionary keeps insertion order, and
 * setting an existing key keeps its place. Copies and assignments are deep. Each typed read
 * answers only for the kinds that can give it. Missing keys and out-of-range indexes give null,
 * and the ...Or reads fall back to a default. Equality compares numbers by value and ignores
 * dictionary order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/Value.h"

using platform::Array;
using platform::Data;
using platform::Date;
using platform::Dictionary;
using platform::Value;

namespace {

Value nested() {
  return Dictionary{{"name", "root"},
                    {"list", Array{1, Dictionary{{"inner", "a"}}, Array{"x"}}},
                    {"child", Dictionary{{"depth", 2}}}};
}

TEST(DictionaryTest, KeepsInsertionOrderAndReplacesInPlace) {
  Dictionary d{{"b", 1}, {"a", 2}, {"c", 3}};
  // The key already exists, so it keeps its place instead of moving last.
  d.set("a", 20);  // existing key keeps its place
  d.set("0", 4);   // a new key goes last
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"b", "a", "c", "0"}));
  EXPECT_EQ(d.find("a")->integerOr(), 20);
  EXPECT_TRUE(d.remove("b"));
  // A second remove of the same key reports false.
  EXPECT_FALSE(d.remove("b"));
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "c", "0"}));
  EXPECT_EQ(d.find("missing"), nullptr);
}

TEST(ValueTest, CopiesAreDeep) {
  const Value original = nested();
  Value copy = original;
  // Changes reach three levels deep. The checks below show that the original shares no nested
  // container with the copy.
  copy.dictionary()->find("list")->array()->at(1).dictionary()->set("inner", "changed");
  copy.dictionary()->find("child")->dictionary()->set("depth", 99);
  copy.dictionary()->find("list")->array()->push_back(5);
  EXPECT_EQ(original["list"].at(1)["inner"].stringOr(), "a");
  EXPECT_EQ(original["child"]["depth"].integerOr(), 2);
  EXPECT_EQ(original["list"].array()->size(), 3u);
  EXPECT_NE(copy, original);

  Value assigned;
  assigned = original;
  assigned.dictionary()->set("name", "other");
  EXPECT_EQ(original["name"].stringOr(), "root");
  // A Value built from a temporary equals one built from the same contents.
  EXPECT_EQ(Value(nested()), original);
}

TEST(ValueTest, TypedReadsAnswerOnlyForTheirKinds) {
  struct Case {
    Value value;
    Value::Type type;
    std::optional<bool> boolean;
    std::optional<std::int64_t> integer;
    std::optional<double> real;
  };
  // Per the table, boolean answers for bools and numbers (nonzero is true). integer cuts reals
  // toward zero, so 2.9 and -2.9 give 2 and -2, and a real too large for int64 saturates to max.
  // real answers for numbers only.
  const Case cases[] = {
      {Value(), Value::Type::Null, {}, {}, {}},
      {Value(true), Value::Type::Bool, true, {}, {}},
      {Value(0), Value::Type::Integer, false, 0, 0.0},
      {Value(-7L), Value::Type::Integer, true, -7, -7.0},
      {Value(2.9), Value::Type::Real, true, 2, 2.9},
      {Value(-2.9), Value::Type::Real, true, -2, -2.9},
      {Value(1e300), Value::Type::Real, true, std::numeric_limits<std::int64_t>::max(), 1e300},
      {Value("1"), Value::Type::String, {}, {}, {}},
      {Value(Data{1}), Value::Type::Data, {}, {}, {}},
      {Value(Date{5}), Value::Type::Date, {}, {}, {}},
      {Value(Array{}), Value::Type::Array, {}, {}, {}},
      {Value(Dictionary{}), Value::Type::Dictionary, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(c.value.type(), c.type);
    EXPECT_EQ(c.value.boolean(), c.boolean);
    EXPECT_EQ(c.value.integer(), c.integer);
    EXPECT_EQ(c.value.real(), c.real);
    EXPECT_EQ(c.value.string() != nullptr, c.type == Value::Type::String);
    EXPECT_EQ(c.value.data() != nullptr, c.type == Value::Type::Data);
    EXPECT_EQ(c.value.array() != nullptr, c.type == Value::Type::Array);
    EXPECT_EQ(c.value.dictionary() != nullptr, c.type == Value::Type::Dictionary);
    EXPECT_EQ(c.value.date().has_value(), c.type == Value::Type::Date);
  }
  // NaN has no integer value, so the read gives 0.
  EXPECT_EQ(Value(std::nan("")).integer(), 0);
}

TEST(ValueTest, FallbacksAndAccessOutsideRange) {
  const Value v = nested();
  EXPECT_TRUE(v["missing"].isNull());
  // Indexing a string by a key gives null instead of failing.
  EXPECT_TRUE(v["name"]["deeper"].isNull());
  // The list has 3 items, so index 3 is one past the end and gives null.
  EXPECT_TRUE(v["list"].at(3).isNull());
  EXPECT_TRUE(Value(3).at(0).isNull());
  EXPECT_EQ(v["missing"].stringOr("dflt"), "dflt");
  EXPECT_EQ(Value(3).stringOr("dflt"), "dflt");
  EXPECT_TRUE(v["missing"].boolOr(true));
  EXPECT_EQ(v["missing"].integerOr(42), 42);
  // The stored integer 2 is read as the real 2.0, not the default.
  EXPECT_DOUBLE_EQ(v["child"]["depth"].realOr(-1), 2.0);
}

TEST(ValueTest, Equality) {
  // Dictionaries with the same pairs are equal in any order.
  EXPECT_EQ(Value(Dictionary{{"a", 1}, {"b", 2}}), Value(Dictionary{{"b", 2}, {"a", 1}}));
  EXPECT_NE(Value(Dictionary{{"a", 1}}), Value(Dictionary{{"a", 1}, {"b", 2}}));
  EXPECT_NE(Value(Array{1, 2}), Value(Array{2, 1}));
  // Per the checks below, a bool, a string or null never equals a number, even one with the same
  // value.
  EXPECT_EQ(Value(1), Value(1.0));  // numbers compare by value
  EXPECT_NE(Value(1), Value(1.5));
  EXPECT_NE(Value(true), Value(1));
  EXPECT_NE(Value("1"), Value(1));
  EXPECT_NE(Value(), Value(0));
  // A null Value and one built from nullptr are equal.
  EXPECT_EQ(Value(), Value(nullptr));
  EXPECT_EQ(Value(Data{1, 2}), Value(Data{1, 2}));
  EXPECT_NE(Value(Date{1}), Value(Date{2}));
}

}  // namespace
