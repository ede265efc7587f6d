/*
 * Implements Dictionary as a vector of key-value pairs searched linearly, and Value as a variant
 * whose arrays and dictionaries sit behind shared pointers. The copy constructor replaces those
 * pointers with fresh containers. A container's copy copies each element through that same
 * constructor, so a copied Value shares nothing at any depth, while moves just pass the pointer
 * on. Typed readers convert between numbers, and equality compares numbers by value and everything
 * else by kind.
 */
#include "platform/foundation/Value.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

// ---- Dictionary -------------------------------------------------------------------------------

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
  // Goes through set, so a repeated key keeps its first position with its last value:
  // {"a",1},{"b",2},{"a",3} gives a:3, b:2.
  for (const auto& entry : entries) set(entry.first, entry.second);
}

// A linear scan, so a lookup costs time in proportion to the entry count.
const Value* Dictionary::find(std::string_view key) const {
  for (const auto& entry : entries_)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

Value* Dictionary::find(std::string_view key) {
  for (auto& entry : entries_)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

void Dictionary::set(std::string key, Value value) {
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

// set never stores a key twice, so removing the first match removes the key entirely.
bool Dictionary::remove(std::string_view key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

std::vector<std::string> Dictionary::keys() const {
  std::vector<std::string> result;
  result.reserve(entries_.size());
  for (const auto& entry : entries_) result.push_back(entry.first);
  return result;
}

// Equal when both hold the same keys with equal values, in any order.
bool operator==(const Dictionary& a, const Dictionary& b) {
  // Since keys are unique, equal sizes plus every key of a found in b means both hold the same
  // keys.
  if (a.size() != b.size()) return false;
  for (const auto& [key, value] : a) {
    const Value* other = b.find(key);
    if (!other || !(*other == value)) return false;
  }
  return true;
}

// ---- Value ------------------------------------------------------------------------------------

Value::Value(platform::Array a) : v_(std::make_shared<platform::Array>(std::move(a))) {}
Value::Value(platform::Dictionary d) : v_(std::make_shared<platform::Dictionary>(std::move(d))) {}

Value::Value(const Value& other) : v_(other.v_) {
  // The plain copy shares containers; give this value containers of its own.
  if (auto* array = std::get_if<ArrayPtr>(&v_); array && *array)
    *array = std::make_shared<platform::Array>(**array);
  else if (auto* dict = std::get_if<DictionaryPtr>(&v_); dict && *dict)
    *dict = std::make_shared<platform::Dictionary>(**dict);
}

Value::Value(Value&&) noexcept = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

// Copying first, then moving in, leaves *this untouched if the copy throws.
Value& Value::operator=(const Value& other) {
  if (this != &other) {
    Value copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Value::Type Value::type() const {
  // The case numbers follow the order of the variant's alternatives, with index 0, the monostate,
  // as Null; reordering the variant means renumbering these cases.
  switch (v_.index()) {
    case 1: return Type::Bool;
    case 2: return Type::Integer;
    case 3: return Type::Real;
    case 4: return Type::String;
    case 5: return Type::Data;
    case 6: return Type::Date;
    case 7: return Type::Array;
    case 8: return Type::Dictionary;
    default: return Type::Null;
  }
}

const std::string* Value::string() const { return std::get_if<std::string>(&v_); }
const platform::Data* Value::data() const { return std::get_if<platform::Data>(&v_); }

const platform::Array* Value::array() const {
  auto* p = std::get_if<ArrayPtr>(&v_);
  return p ? p->get() : nullptr;
}
platform::Array* Value::array() {
  auto* p = std::get_if<ArrayPtr>(&v_);
  return p ? p->get() : nullptr;
}
const platform::Dictionary* Value::dictionary() const {
  auto* p = std::get_if<DictionaryPtr>(&v_);
  return p ? p->get() : nullptr;
}
platform::Dictionary* Value::dictionary() {
  auto* p = std::get_if<DictionaryPtr>(&v_);
  return p ? p->get() : nullptr;
}

std::optional<bool> Value::boolean() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  // A NaN compares unequal to 0, so it reads as true.
  if (auto* i = std::get_if<std::int64_t>(&v_)) return *i != 0;
  if (auto* d = std::get_if<double>(&v_)) return *d != 0;
  return std::nullopt;
}

std::optional<std::int64_t> Value::integer() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) {
    // Truncate toward zero, saturating where the real lies outside the integer range.
    if (std::isnan(*d)) return 0;
    // This constant rounds to 2^63 as a double, so >= catches every real too large for int64; 1e19
    // gives the maximum, and -2.7 gives -2 below.
    if (*d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (*d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*d);
  }
  return std::nullopt;
}

std::optional<double> Value::real() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  // Integers above 2^53 may round on the way to double.
  if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  return std::nullopt;
}

std::optional<platform::Date> Value::date() const {
  if (auto* d = std::get_if<platform::Date>(&v_)) return *d;
  return std::nullopt;
}

std::string Value::stringOr(std::string fallback) const {
  if (auto* s = string()) return *s;
  return fallback;
}
bool Value::boolOr(bool fallback) const { return boolean().value_or(fallback); }
std::int64_t Value::integerOr(std::int64_t fallback) const { return integer().value_or(fallback); }
double Value::realOr(double fallback) const { return real().value_or(fallback); }

const Value& Value::operator[](std::string_view key) const {
  if (auto* dict = dictionary())
    if (const Value* found = dict->find(key)) return *found;
  // Answers a reference to the shared static Null, so the result stays valid after this value
  // changes.
  return null();
}

const Value& Value::at(std::size_t index) const {
  if (auto* arr = array())
    if (index < arr->size()) return (*arr)[index];
  return null();
}

// Numbers compare by value whether integer or real; other kinds only with their own kind.
bool operator==(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    // Two integers compare exactly; mixing them with reals goes through double, so Value(2) ==
    // Value(2.0) holds and a NaN equals nothing.
    if (a.isInteger() && b.isInteger()) return *a.integer() == *b.integer();
    return *a.real() == *b.real();
  }
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Value::Type::Null: return true;
    case Value::Type::Bool: return *a.boolean() == *b.boolean();
    case Value::Type::String: return *a.string() == *b.string();
    case Value::Type::Data: return *a.data() == *b.data();
    case Value::Type::Date: return *a.date() == *b.date();
    case Value::Type::Array: {
      const auto* x = a.array();
      const auto* y = b.array();
      // A moved-from container Value keeps its alternative with a null pointer; two such values
      // compare equal, and one against a real container does not.
      return (x && y) ? *x == *y : x == y;
    }
    case Value::Type::Dictionary: {
      const auto* x = a.dictionary();
      const auto* y = b.dictionary();
      return (x && y) ? *x == *y : x == y;
    }
    default: return false;
  }
}

const Value& Value::null() {
  // A function-local static, built once on first use and shared by every missing-key and
  // out-of-range answer.
  static const Value nullValue;
  return nullValue;
}

}  // namespace platform
