// Property-list files through libplist: reading XML and binary lists, writing XML and binary.

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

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

Value fromNode(plist_t node) {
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
    case PLIST_STRING:
    case PLIST_KEY: {
      char* s = nullptr;
      if (plist_get_node_type(node) == PLIST_STRING)
        plist_get_string_val(node, &s);
      else
        plist_get_key_val(node, &s);
      std::string text = s ? s : "";
      std::free(s);
      return Value(std::move(text));
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      std::uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      Data data(reinterpret_cast<const std::uint8_t*>(bytes), reinterpret_cast<const std::uint8_t*>(bytes) + (bytes ? length : 0));
      std::free(bytes);
      return Value(std::move(data));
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
      for (std::uint32_t i = 0; i < count; ++i) array.push_back(fromNode(plist_array_get_item(node, i)));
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
        dict.set(key ? key : "", fromNode(item));
        std::free(key);
      }
      std::free(it);
      return Value(std::move(dict));
    }
    default:
      return Value();
  }
}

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

std::optional<Value> Value::fromPlist(const platform::Data& bytes) {
  if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  plist_t node = nullptr;
  plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &node);
  if (!node) return std::nullopt;
  PlistPtr root(node);
  return fromNode(node);
}

std::optional<Value> Value::fromPlistFile(const std::string& path) {
  auto bytes = fs::readFile(path);
  if (!bytes) return std::nullopt;
  return fromPlist(*bytes);
}

platform::Data Value::toXmlPlist() const { return serialize<plist_to_xml, plist_to_xml_free>(*this); }

platform::Data Value::toBinaryPlist() const { return serialize<plist_to_bin, plist_to_bin_free>(*this); }

bool Value::writeToFile(const std::string& path) const {
  const Data bytes = toXmlPlist();
  if (bytes.empty()) return false;
  return fs::writeFile(path, bytes, true);
}

}  // namespace platform
