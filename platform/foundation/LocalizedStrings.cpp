// Strings tables: the strings-file text form, a small parser and a cache of the tables read.

#include "platform/foundation/LocalizedStrings.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"

namespace platform {
namespace {

// Called only after isxdigit has accepted the character, so letters of either case map to 10
// through 15: 'C' gives 12.
std::uint32_t hexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  return static_cast<std::uint32_t>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

// Characters allowed in an unquoted key or value, so `greeting = hello;` parses without quotes.
bool isBareCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || std::string_view("_$+/:.-").find(c) != std::string_view::npos;
}

// Walks text_ with pos_, alternating between skipSpaceAndComments and token. Any fault makes the
// whole parse fail, rather than returning the entries found so far.
class StringsParser {
 public:
  explicit StringsParser(std::string_view text) : text_(text) {
    // Drops a UTF-8 byte order mark so that the first key is not read as starting with stray
    // bytes.
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
  }

  // Returns the entries in text order, keeping duplicates; readStringsTable lets a later one win.
  std::optional<std::vector<std::pair<std::string, std::string>>> parse() {
    std::vector<std::pair<std::string, std::string>> entries;
    for (;;) {
      if (!skipSpaceAndComments()) return std::nullopt;
      if (atEnd()) return entries;
      auto key = token();
      // Reaching the end right after a key means the closing ';' is missing, which fails the
      // parse.
      if (!key || !skipSpaceAndComments() || atEnd()) return std::nullopt;
      std::string value = *key;  // "key"; alone stands for "key" = "key";
      if (text_[pos_] == '=') {
        ++pos_;
        if (!skipSpaceAndComments()) return std::nullopt;
        auto given = token();
        if (!given || !skipSpaceAndComments() || atEnd()) return std::nullopt;
        value = std::move(*given);
      }
      if (text_[pos_] != ';') return std::nullopt;
      ++pos_;
      entries.emplace_back(std::move(*key), std::move(value));
    }
  }

 private:
  bool atEnd() const { return pos_ >= text_.size(); }

  // False when a comment is not closed.
  bool skipSpaceAndComments() {
    while (!atEnd()) {
      const char c = text_[pos_];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        const auto end = text_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else if (text_.substr(pos_, 2) == "/*") {
        const auto end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) return false;
        pos_ = end + 2;
      } else {
        break;
      }
    }
    return true;
  }

  // A bare token that matches no character is empty, so text such as `= "x";` fails at its first
  // character.
  std::optional<std::string> token() {
    if (atEnd()) return std::nullopt;
    if (text_[pos_] != '"') {
      const std::size_t start = pos_;
      while (!atEnd() && isBareCharacter(text_[pos_])) ++pos_;
      if (pos_ == start) return std::nullopt;
      return std::string(text_.substr(start, pos_ - start));
    }
    ++pos_;
    std::string out;
    std::uint32_t pendingHigh = 0;  // a high surrogate waiting for its low half
    while (!atEnd()) {
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (atEnd()) return std::nullopt;
      const char e = text_[pos_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'U':
        case 'u': {
          std::uint32_t code = 0;
          int digits = 0;
          while (digits < 4 && !atEnd() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
            code = code * 16 + hexValue(text_[pos_++]);
            ++digits;
          }
          if (digits == 0) return std::nullopt;
          // A high surrogate is not written out; `continue` skips the reset below so it waits for
          // the next escape.
          if (code >= 0xD800 && code < 0xDC00) {
            pendingHigh = code;
            continue;
          }
          // For example, \UD83D\UDE00 combines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          if (code >= 0xDC00 && code < 0xE000 && pendingHigh != 0) code = 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00);
          platform::appendUTF8(out, code);
          break;
        }
        default: out += e; break;  // \" \\ \' and any other escaped character stand for themselves
      }
      // Runs after every escape except a high surrogate; unescaped characters leave the pending
      // value as it is.
      pendingHigh = 0;
    }
    return std::nullopt;  // the quote is not closed
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Looks the path up under the lock, then reads and parses the file without it, so slow reads do
// not block other lookups. If two threads read the same path, try_emplace keeps the table stored
// first and both return that one. An unreadable file is cached as an empty table and is not read
// again.
std::shared_ptr<const StringsTable> cachedTable(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const StringsTable>, std::less<>> tables;
  {
    std::lock_guard lock(mutex);
    if (auto found = tables.find(path); found != tables.end()) return found->second;
  }
  const auto bytes = fs::readFile(path, fs::kPropertyListLimit);
  auto table = std::make_shared<const StringsTable>(bytes ? readStringsTable(*bytes) : StringsTable());
  std::lock_guard lock(mutex);
  return tables.try_emplace(path, std::move(table)).first->second;
}

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> parseStringsFile(std::string_view text) {
  return StringsParser(text).parse();
}

StringsTable readStringsTable(std::span<const std::uint8_t> bytes) {
  StringsTable table;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A property list whose root is not a dictionary gives an empty table, and its non-string values
  // are skipped. The text form is never tried for these bytes.
  if (text.starts_with("bplist") || text.starts_with("<?xml")) {
    if (auto list = Value::fromPlist(Data(bytes.begin(), bytes.end())); list && list->dictionary())
      for (const auto& [key, value] : *list->dictionary())
        if (value.isString()) table.insert_or_assign(key, *value.string());
    return table;
  }
  // A single syntax fault anywhere leaves the whole table empty.
  if (auto entries = parseStringsFile(text))
    for (auto& [key, value] : *entries) table.insert_or_assign(std::move(key), std::move(value));
  return table;
}

std::string localizedString(const Bundle& bundle, std::string_view key, std::string_view value, std::string_view table) {
  const std::string_view name = table.empty() ? std::string_view("Localizable") : table;
  if (const auto path = bundle.pathForResource(name, "strings")) {
    const auto entries = cachedTable(*path);
    if (auto found = entries->find(key); found != entries->end()) return found->second;
  }
  // With key "OK" and an empty value, the result is "OK".
  return std::string(value.empty() ? key : value);
}

std::string localizedString(std::string_view key) { return localizedString(*Bundle::mainBundle(), key); }

// Copies ordinary characters as they are. Unpositioned conversions take arguments in turn through
// `next`, while positioned ones leave `next` alone: "%2$@ of %1$@" with {"a", "b"} gives "b of a".
std::string formatLocalized(std::string_view format, const std::vector<std::string>& arguments) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // %[n$][length]conversion
    std::size_t j = i + 1;
    std::size_t position = 0;
    std::size_t digitsEnd = j;
    while (digitsEnd < format.size() && std::isdigit(static_cast<unsigned char>(format[digitsEnd]))) ++digitsEnd;
    // Digits count as a position only when they end in '$'. A width such as "%5d" is not a
    // conversion here, so it is copied as written.
    if (digitsEnd > j && digitsEnd < format.size() && format[digitsEnd] == '$') {
      // Position 0, or one beyond the arguments (however many digits it has), names no argument:
      // the conversion stays as written.
      for (std::size_t d = j; d < digitsEnd && position <= arguments.size(); ++d)
        position = position * 10 + static_cast<std::size_t>(format[d] - '0');
      if (position == 0 || position > arguments.size()) position = arguments.size() + 1;
      j = digitsEnd + 1;
    }
    while (j < format.size() && std::string_view("hlqzjt").find(format[j]) != std::string_view::npos) ++j;
    const bool isConversion = j < format.size() && std::string_view("@diuxXsfgeEc").find(format[j]) != std::string_view::npos;
    const std::size_t index = position > 0 ? position - 1 : next;
    // Only the '%' is written here; the following characters are then copied by later iterations,
    // so "%5$@" with two arguments stays "%5$@".
    if (!isConversion || index >= arguments.size()) {
      out += '%';
      continue;
    }
    out += arguments[index];
    // "%2$@ %@" with {"a", "b"} gives "b a", because the positioned conversion does not advance
    // `next`.
    if (position == 0) ++next;
    // The loop's increment then moves past the conversion character.
    i = j;
  }
  return out;
}

}  // namespace platform
