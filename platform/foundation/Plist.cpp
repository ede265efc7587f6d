// Property-list files through libplist: reading XML and binary lists, writing XML and binary.

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

namespace platform {
namespace {

// libplist counts dates in seconds from 2001-01-01 00:00:00 UTC.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

struct PlistDeleter {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

constexpr const char* kNotAList = "not a property list";
constexpr const char* kNulInString = "a string holds the character U+0000";
constexpr const char* kNulInKey = "a dictionary key holds the character U+0000";

// What a string node holds. libplist's own getters assert that a string's length is that of the
// C string (and abort on U+0000), so the text is read by pointer and length.
std::optional<std::string> stringOf(plist_t node) {
  std::uint64_t length = 0;
  const char* text = plist_get_string_ptr(node, &length);
  if (text == nullptr) return std::string();
  if (std::memchr(text, '\0', length) != nullptr) return std::nullopt;
  return std::string(text, length);
}

// Turns libplist's tree into a Value; the first fault found ends the reading.
class NodeReader {
 public:
  const std::string& error() const { return error_; }

  Value read(plist_t node) {
    if (!error_.empty()) return Value();
    switch (plist_get_node_type(node)) {
      case PLIST_BOOLEAN: {
        std::uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
      }
      case PLIST_UINT: {
        std::uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return Value(static_cast<long long>(u));
      }
      case PLIST_UID: {
        std::uint64_t u = 0;
        plist_get_uid_val(node, &u);
        return Value(static_cast<long long>(u));
      }
      case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
      }
      case PLIST_STRING: {
        auto text = stringOf(node);
        if (!text) {
          error_ = kNulInString;
          return Value();
        }
        return Value(std::move(*text));
      }
      case PLIST_KEY: {
        // Keys of binary lists were checked before parsing; an XML key ends at its first U+0000.
        char* key = nullptr;
        plist_get_key_val(node, &key);
        std::string text = key ? key : "";
        std::free(key);
        return Value(std::move(text));
      }
      case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        const auto* first = reinterpret_cast<const std::uint8_t*>(bytes);
        return Value(bytes ? Data(first, first + length) : Data());
      }
      case PLIST_DATE: {
        std::int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // libplist hands out the seconds truncated toward zero and the fraction without its sign:
        // before 2001 the fraction counts backwards (ambiguous only within the first second).
        const double since2001 = sec < 0 ? sec - usec / 1e6 : sec + usec / 1e6;
        return Value(Date{kSecondsFrom1970To2001 + since2001});
      }
      case PLIST_ARRAY: {
        Array array;
        const std::uint32_t count = plist_array_get_size(node);
        array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) array.push_back(read(plist_array_get_item(node, i)));
        return Value(std::move(array));
      }
      case PLIST_DICT: {
        // The iterator walks the entries in the order of the file.
        Dictionary dict;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        if (!it) return Value(std::move(dict));
        for (;;) {
          char* key = nullptr;
          plist_t item = nullptr;
          plist_dict_next_item(node, it, &key, &item);
          if (!item) {
            std::free(key);
            break;
          }
          dict.set(key ? key : "", read(item));
          std::free(key);
        }
        std::free(it);
        return Value(std::move(dict));
      }
      default:
        return Value();
    }
  }

 private:
  std::string error_;
};

// A binary list ("bplist") is checked before libplist parses it, for what would abort libplist
// later (U+0000 in a string or dictionary key) and for a layout that cannot be walked safely. The
// layout: objects from byte 8 on, a table of their offsets, and a 32-byte trailer giving the sizes
// of offsets and object references, the number of objects and where the table starts.
class BinaryListCheck {
 public:
  explicit BinaryListCheck(const Data& bytes) : bytes_(bytes) {}

  // The fault found, or "" when the list may be handed to libplist.
  std::string fault() {
    if (bytes_.size() < kHeaderSize + kTrailerSize) return kNotAList;
    const std::uint8_t* trailer = bytes_.data() + bytes_.size() - kTrailerSize;
    offsetSize_ = trailer[6];
    refSize_ = trailer[7];
    count_ = bigEndian(trailer + 8, 8);
    const std::uint64_t tableOffset = bigEndian(trailer + 24, 8);
    end_ = bytes_.size() - kTrailerSize;
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || count_ == 0) return kNotAList;
    if (tableOffset < kHeaderSize || tableOffset > end_ || count_ > (end_ - tableOffset) / offsetSize_)
      return kNotAList;
    table_ = static_cast<std::size_t>(tableOffset);

    std::vector<bool> isKey(count_, false);
    for (std::uint64_t i = 0; i < count_; ++i) {
      std::size_t at = 0;
      if (!objectAt(i, at)) return kNotAList;
      if (bytes_[at] >> 4 != kDictionary) continue;
      std::uint64_t entries = 0;
      if (!length(at, entries) || entries > (table_ - at) / (2 * refSize_)) return kNotAList;
      for (std::uint64_t k = 0; k < entries; ++k) {
        const std::uint64_t ref = bigEndian(bytes_.data() + at + k * refSize_, refSize_);
        if (ref < count_) isKey[ref] = true;
      }
    }
    for (std::uint64_t i = 0; i < count_; ++i) {
      std::size_t at = 0;
      objectAt(i, at);
      const int type = bytes_[at] >> 4;
      if (type != kAscii && type != kUtf16 && type != kUtf8) continue;
      std::uint64_t units = 0;
      const std::size_t unitSize = type == kUtf16 ? 2 : 1;
      if (!length(at, units) || units > (table_ - at) / unitSize) return kNotAList;
      for (std::uint64_t u = 0; u < units; ++u) {
        const std::uint8_t* unit = bytes_.data() + at + u * unitSize;
        if (unit[0] == 0 && (unitSize == 1 || unit[1] == 0)) return isKey[i] ? kNulInKey : kNulInString;
      }
    }
    return {};
  }

 private:
  static constexpr std::size_t kHeaderSize = 8;
  static constexpr std::size_t kTrailerSize = 32;
  static constexpr int kAscii = 0x5, kUtf16 = 0x6, kUtf8 = 0x7, kDictionary = 0xD, kInteger = 0x1;

  static std::uint64_t bigEndian(const std::uint8_t* p, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | p[i];
    return value;
  }

  // Where object `index` starts; false when the offset lies outside the objects.
  bool objectAt(std::uint64_t index, std::size_t& at) const {
    const std::uint64_t offset = bigEndian(bytes_.data() + table_ + index * offsetSize_, offsetSize_);
    if (offset < kHeaderSize || offset >= table_) return false;
    at = static_cast<std::size_t>(offset);
    return true;
  }

  // The length of the string or container whose marker is at `at` (the marker's low four bits, or
  // the integer object after it when they are all set); moves `at` to the object's contents.
  bool length(std::size_t& at, std::uint64_t& value) const {
    const int info = bytes_[at] & 0xF;
    ++at;
    if (info != 0xF) {
      value = static_cast<std::uint64_t>(info);
      return true;
    }
    if (at >= table_ || bytes_[at] >> 4 != kInteger) return false;
    const std::size_t size = std::size_t{1} << (bytes_[at] & 0xF);
    ++at;
    if (size > 8 || size > table_ - at) return false;
    value = bigEndian(bytes_.data() + at, size);
    at += size;
    return true;
  }

  const Data& bytes_;
  std::size_t offsetSize_ = 0, refSize_ = 0, table_ = 0, end_ = 0;
  std::uint64_t count_ = 0;
};

// Null values have no property-list form: they are left out of containers.
plist_t toNode(const Value& value) {
  switch (value.type()) {
    case Value::Type::Bool: return plist_new_bool(*value.boolean() ? 1 : 0);
    case Value::Type::Integer: return plist_new_uint(static_cast<std::uint64_t>(*value.integer()));
    case Value::Type::Real: return plist_new_real(*value.real());
    case Value::Type::String: return plist_new_string(value.string()->c_str());
    case Value::Type::Data: {
      const Data& data = *value.data();
      return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
    }
    case Value::Type::Date: {
      const double since2001 = value.date()->secondsSince1970 - kSecondsFrom1970To2001;
      double whole = std::floor(since2001);
      double usec = std::round((since2001 - whole) * 1e6);
      if (usec >= 1e6) {
        whole += 1;
        usec -= 1e6;
      }
      constexpr double lo = std::numeric_limits<std::int32_t>::min();
      constexpr double hi = std::numeric_limits<std::int32_t>::max();
      if (!(whole >= lo && whole <= hi)) whole = whole < lo ? lo : hi;  // NaN lands on the upper end
      return plist_new_date(static_cast<std::int32_t>(whole), static_cast<std::int32_t>(usec));
    }
    case Value::Type::Array: {
      plist_t array = plist_new_array();
      for (const Value& item : *value.array())
        if (plist_t node = toNode(item)) plist_array_append_item(array, node);
      return array;
    }
    case Value::Type::Dictionary: {
      plist_t dict = plist_new_dict();
      for (const auto& [key, item] : *value.dictionary())
        if (plist_t node = toNode(item)) plist_dict_set_item(dict, key.c_str(), node);
      return dict;
    }
    default:
      return nullptr;
  }
}

template <void (*Write)(plist_t, char**, std::uint32_t*), void (*Free)(char*)>
Data serialize(const Value& value) {
  PlistPtr root(toNode(value));
  if (!root) return {};
  char* bytes = nullptr;
  std::uint32_t length = 0;
  Write(static_cast<plist_t>(root.get()), &bytes, &length);
  if (!bytes) return {};
  Data data(reinterpret_cast<const std::uint8_t*>(bytes), reinterpret_cast<const std::uint8_t*>(bytes) + length);
  Free(bytes);
  return data;
}

}  // namespace

std::optional<Value> Value::fromPlist(const platform::Data& bytes, std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<Value> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.empty()) return fail("empty");
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return fail("too large");
  constexpr std::string_view kBinaryMagic = "bplist";
  if (bytes.size() >= kBinaryMagic.size() && std::equal(kBinaryMagic.begin(), kBinaryMagic.end(), bytes.begin())) {
    if (std::string fault = BinaryListCheck(bytes).fault(); !fault.empty()) return fail(std::move(fault));
  }
  plist_t node = nullptr;
  plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &node);
  if (!node) return fail(kNotAList);
  PlistPtr root(node);
  NodeReader reader;
  Value value = reader.read(node);
  if (!reader.error().empty()) return fail(reader.error());
  return value;
}

std::optional<Value> Value::fromPlistFile(const std::string& path, std::string* error) {
  const auto bytes = fs::readFile(path, fs::kPropertyListLimit, error);
  if (!bytes) return std::nullopt;
  return fromPlist(*bytes, error);
}

platform::Data Value::toXmlPlist() const { return serialize<plist_to_xml, plist_to_xml_free>(*this); }

platform::Data Value::toBinaryPlist() const { return serialize<plist_to_bin, plist_to_bin_free>(*this); }

bool Value::writeToFile(const std::string& path) const {
  const Data bytes = toXmlPlist();
  if (bytes.empty()) return false;
  return fs::writeFile(path, bytes, true);
}

}  // namespace platform
