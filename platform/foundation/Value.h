#pragma once
// A property-list value: the one dynamic type of the system. It stands where the platform would
// hand over dictionaries, arrays, strings, numbers, booleans, data and dates, and it reads and
// writes property-list files.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Value;

// A date as seconds since 1970-01-01 00:00:00 UTC.
struct Date {
  double secondsSince1970 = 0;
  friend bool operator==(const Date&, const Date&) = default;
};

using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;

// A dictionary that keeps its keys in insertion order (the order a property-list file lists them).
// Members that need a complete Value are defined after it.
class Dictionary {
 public:
  using Entry = std::pair<std::string, Value>;
  using const_iterator = std::vector<Entry>::const_iterator;

  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> entries);

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Sets or replaces; a new key goes to the end.
  void set(std::string key, Value value);
  bool remove(std::string_view key);
  std::vector<std::string> keys() const;

  std::size_t size() const;
  bool empty() const;
  const_iterator begin() const;
  const_iterator end() const;

  friend bool operator==(const Dictionary&, const Dictionary&);

 private:
  std::vector<Entry> entries_;
};

class Value {
 public:
  // The enumerators share their names with the types they stand for (Type::Data for Data).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
  enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };
#pragma GCC diagnostic pop

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(std::int64_t{i}) {}
  Value(unsigned i) : v_(std::int64_t{i}) {}
  Value(long i) : v_(std::int64_t{i}) {}
  Value(long long i) : v_(std::int64_t{i}) {}
  Value(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(platform::Data d) : v_(std::move(d)) {}
  Value(platform::Date d) : v_(d) {}
  Value(platform::Array a);
  Value(platform::Dictionary d);

  Type type() const;
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Bool; }
  bool isInteger() const { return type() == Type::Integer; }
  bool isReal() const { return type() == Type::Real; }
  bool isNumber() const { return isInteger() || isReal(); }
  bool isString() const { return type() == Type::String; }
  bool isData() const { return type() == Type::Data; }
  bool isDate() const { return type() == Type::Date; }
  bool isArray() const { return type() == Type::Array; }
  bool isDictionary() const { return type() == Type::Dictionary; }

  // Typed reads: nullptr / nullopt when the value is of another type.
  const std::string* string() const;
  const platform::Data* data() const;
  const platform::Array* array() const;
  platform::Array* array();
  const platform::Dictionary* dictionary() const;
  platform::Dictionary* dictionary();
  std::optional<bool> boolean() const;        // a bool, or a number (non-zero)
  std::optional<std::int64_t> integer() const;  // an integer, or a real truncated
  std::optional<double> real() const;           // any number
  std::optional<platform::Date> date() const;

  // Convenience with defaults, as the platform's typed getters answer for absent keys.
  std::string stringOr(std::string fallback = {}) const;
  bool boolOr(bool fallback = false) const;
  std::int64_t integerOr(std::int64_t fallback = 0) const;
  double realOr(double fallback = 0) const;

  // Dictionary member access; a Null value for a missing key or a non-dictionary.
  const Value& operator[](std::string_view key) const;
  // Array element access; a Null value out of range or for a non-array.
  const Value& at(std::size_t index) const;

  friend bool operator==(const Value&, const Value&);

  // Property lists. Reading accepts XML and binary property lists; writing produces XML. A list
  // that cannot be read gives nullopt, and `error` (when given) says why: "missing", "not a
  // property list", "a string holds the character U+0000", ...
  static std::optional<Value> fromPlist(const platform::Data& bytes, std::string* error = nullptr);
  // A file is read as fs::readFile reads it (a regular file of at most fs::kPropertyListLimit
  // bytes; without `error`, one refused is named on the console).
  static std::optional<Value> fromPlistFile(const std::string& path, std::string* error = nullptr);
  platform::Data toXmlPlist() const;
  platform::Data toBinaryPlist() const;
  // Writes atomically (a temporary file renamed into place). False on failure.
  bool writeToFile(const std::string& path) const;

  static const Value& null();

 private:
  using ArrayPtr = std::shared_ptr<platform::Array>;
  using DictionaryPtr = std::shared_ptr<platform::Dictionary>;
  // Containers are held by pointer so that Value can contain itself; a copy of a Value is deep
  // (value semantics: copies never share a container).
  std::variant<std::monostate, bool, std::int64_t, double, std::string, platform::Data, platform::Date,
               ArrayPtr, DictionaryPtr>
      v_;
 public:
  Value(const Value& other);
  Value& operator=(const Value& other);
  // Defined out of line: inlined into callers, the variant's members draw false
  // "may be used uninitialized" warnings from GCC.
  Value(Value&&) noexcept;
  Value& operator=(Value&&) noexcept;
  ~Value();
};

inline std::size_t Dictionary::size() const { return entries_.size(); }
inline bool Dictionary::empty() const { return entries_.empty(); }
inline Dictionary::const_iterator Dictionary::begin() const { return entries_.begin(); }
inline Dictionary::const_iterator Dictionary::end() const { return entries_.end(); }

}  // namespace platform
