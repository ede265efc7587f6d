#pragma once
// Localized texts from a bundle's strings tables, as the platform's bundles answer them.
//
// A table "<name>.strings" is a resource of the bundle (its folder, then Base.lproj, then en.lproj)
// in the strings-file text form, UTF-8:
//     /* comment */  // comment
//     "key" = "value";
// with the escapes \" \\ \n \t \r and \Uxxxx; a table may also be a property list (XML or binary)
// holding one dictionary. A table is read once per file and kept; a file that is no regular file,
// or larger than fs::kPropertyListLimit, is refused unread (fs::readFile, one console line) and
// counts as an empty table.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Bundle;

// The text of `key` in the bundle's table `table` ("Localizable" when empty). When the table or
// the key is missing: `value` when it is not empty, else the key itself.
std::string localizedString(const Bundle& bundle, std::string_view key, std::string_view value = {},
                            std::string_view table = {});
// The main bundle's default table.
std::string localizedString(std::string_view key);

// Fills a localized format with texts. Each conversion (%@, %d, %i, %u, %ld, %lld, %lu, %s, ...)
// takes the next argument's text, or the n-th with a position ("%2$@"), so translations may reorder
// them; "%%" is a percent sign; a conversion without an argument stays as written.
std::string formatLocalized(std::string_view format, const std::vector<std::string>& arguments);

// The entries of a strings file in text form; nullopt when the text does not parse.
std::optional<std::vector<std::pair<std::string, std::string>>> parseStringsFile(std::string_view text);

// The table a strings file's bytes hold, as a bundle reads it: a property list ("bplist" or "<?xml"
// at the start) gives the strings of its dictionary, text the entries of the text form (a later
// entry of a key replaces an earlier one). Bytes that hold neither give an empty table.
using StringsTable = std::map<std::string, std::string, std::less<>>;
StringsTable readStringsTable(std::span<const std::uint8_t> bytes);

}  // namespace platform
