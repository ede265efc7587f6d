/*
 * Turns a Date into text and back by splitting the pattern into tokens with tokenize and walking
 * those tokens in order. stringFromDate breaks the instant into local calendar fields through a
 * zone offset and civilFromDays, then appends each token's text. dateFromString feeds each token
 * to parseField through a Scanner that moves forward over the input, gathers the values in Fields,
 * and turns them back into seconds with daysFromCivil. Calendar math works on day counts since
 * 1970, so years before 1970 and leap years need no special cases. The pattern is tokenized anew
 * on every call.
 */
#include "platform/foundation/DateFormatter.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/foundation/AbsoluteTime.h"

namespace platform {
namespace {

constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// One pattern piece: a field letter repeated count times, or with letter 0 a literal run of text.
// Neighbouring literal characters and quoted text merge into a single token, so parsing matches
// them with one literal() call.
struct Token {
  char letter = 0;   // 0 for a literal
  int count = 0;
  std::string text;  // the literal
};

bool isFieldLetter(char c) {
  switch (c) {
    case 'y': case 'M': case 'L': case 'd': case 'H': case 'k': case 'h': case 'K':
    case 'm': case 's': case 'S': case 'a': case 'E': case 'Z':
      return true;
    default:
      return false;
  }
}

// Month letters are numeric only up to two letters, so "MMM" is a name. Only numeric tokens take
// part in the abutting-width rule of dateFromString.
bool isNumeric(const Token& token) {
  if (token.letter == 0) return false;
  if (token.letter == 'M' || token.letter == 'L') return token.count <= 2;
  return token.letter != 'a' && token.letter != 'E' && token.letter != 'Z';
}

// Outside quotes, "''" adds one quote. Inside quotes a doubled quote is a quote and a single one
// ends the quoted text, and a quote that is never closed runs to the end of the pattern. For
// example, "HH'h'mm" gives H×2, the literal "h", then m×2.
std::vector<Token> tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  auto addLiteral = [&tokens](std::string_view text) {
    if (text.empty()) return;
    if (tokens.empty() || tokens.back().letter != 0) tokens.push_back(Token{});
    tokens.back().text += text;
  };
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        addLiteral("'");
        i += 2;
        continue;
      }
      std::size_t j = i + 1;
      std::string quoted;
      while (j < pattern.size()) {
        if (pattern[j] == '\'') {
          if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
            quoted += '\'';
            j += 2;
            continue;
          }
          break;
        }
        quoted += pattern[j++];
      }
      addLiteral(quoted);
      i = j + 1;  // past the closing quote (or the end)
    } else if (isFieldLetter(c)) {
      std::size_t j = i;
      while (j < pattern.size() && pattern[j] == c) ++j;
      // A run of one letter is a single field: "yyyy" is y with count 4, and "yyyyy" is y with
      // count 5.
      tokens.push_back(Token{c, static_cast<int>(j - i), {}});
      i = j;
    } else {
      addLiteral(pattern.substr(i, 1));
      ++i;
    }
  }
  return tokens;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March so that the leap day ends a year, which puts January and February
  // in the year before. Eras are 400-year cycles of 146097 days, and 719468 shifts the count so
  // that 1970-01-01 is 0. Traced: (1970,1,1) gives y 1969, era 4, yoe 369, doy 306, doe 135080,
  // and 4×146097+135080−719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year;
  int month;
  int day;
};

// Inverse of daysFromCivil with the same March-based year. mp counts months from March, so a month
// of 1 or 2 moves the year forward by one.
Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

// Rounds toward minus infinity, unlike "/". floorDiv(-1, 86400) is -1, so the second before 1970
// falls on day -1 at second 86399.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysInMonth(std::int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12, because it indexes kDays directly.
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// The local zone's offset from GMT at an instant (seconds since 1970).
int localOffsetAt(std::int64_t seconds) {
  // Subtracts kAbsoluteTimeIntervalSince1970 to turn 1970-based seconds into the reference that
  // systemTimeZoneSecondsFromGMT takes.
  return systemTimeZoneSecondsFromGMT(static_cast<double>(seconds) - kAbsoluteTimeIntervalSince1970);
}

// Pads the magnitude with zeros to width and puts the sign before the zeros: padded(-5, 3) is
// "-005". A number wider than width is not cut.
std::string padded(std::int64_t value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// For offset 19800 (5 h 30 min), counts 1 to 3 give "+0530", count 4 gives "GMT+05:30", and 5 or
// more give "+05:30". Only counts of 5 or more write "Z" for a zero offset.
std::string zoneText(int offset, int count) {
  const char sign = offset < 0 ? '-' : '+';
  const int magnitude = std::abs(offset);
  const std::string hours = padded(magnitude / 3600, 2);
  const std::string minutes = padded(magnitude / 60 % 60, 2);
  if (count == 4) return std::string("GMT") + sign + hours + ":" + minutes;
  if (count >= 5) return offset == 0 ? "Z" : std::string(1, sign) + hours + ":" + minutes;
  return std::string(1, sign) + hours + minutes;
}

// --- parsing -------------------------------------------------------------------------------

struct Fields {
  std::int64_t year = 1970;
  int month = 1, day = 1;
  // These hours stay optional so that dateFromString can tell which hour field the pattern
  // supplied.
  std::optional<int> hour24, hour12, hour0to11;
  std::optional<bool> pm;
  int minute = 0, second = 0;
  double fraction = 0;
  // Seconds east of GMT from a parsed Z field. When set, it wins over the formatter's zone.
  std::optional<int> zone;
};

// A cursor over the input text. A failed read may leave the position moved, which does no harm
// because any failed field ends the parse.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool atEnd() const { return pos_ >= text_.size(); }

  // Digits: exactly `exact` when it is not 0, else 1 to 10. Returns the value and the digit count.
  std::optional<std::pair<std::int64_t, int>> number(int exact) {
    const std::size_t start = pos_;
    // Without an exact width, at most 10 digits are read, which keeps value well inside int64.
    const std::size_t limit = exact > 0 ? static_cast<std::size_t>(exact) : 10;
    std::int64_t value = 0;
    while (pos_ < text_.size() && pos_ - start < limit && std::isdigit(static_cast<unsigned char>(text_[pos_])))
      value = value * 10 + (text_[pos_++] - '0');
    const int digits = static_cast<int>(pos_ - start);
    if (digits == 0 || (exact > 0 && digits != exact)) return std::nullopt;
    return std::make_pair(value, digits);
  }

  bool literal(std::string_view expected) {
    if (text_.substr(pos_, expected.size()) != expected) return false;
    pos_ += expected.size();
    return true;
  }

  // Compares letter by letter after tolower, so "pm" matches "PM". An empty expected word never
  // matches.
  bool word(std::string_view expected) {
    if (expected.empty() || text_.size() - pos_ < expected.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text_[pos_ + i])) !=
          std::tolower(static_cast<unsigned char>(expected[i])))
        return false;
    pos_ += expected.size();
    return true;
  }

  // The index of the first name (full names first, then three-letter forms) found here.
  template <std::size_t N>
  std::optional<int> name(const std::array<const char*, N>& names) {
    // Full names are tried first so that "March" is not taken as "Mar", which would leave "ch" for
    // the next token.
    for (std::size_t i = 0; i < N; ++i)
      if (word(names[i])) return static_cast<int>(i);
    for (std::size_t i = 0; i < N; ++i)
      if (word(std::string_view(names[i]).substr(0, 3))) return static_cast<int>(i);
    return std::nullopt;
  }

  // Accepts "Z" or a lone "GMT"/"UTC" as zero. Otherwise it takes an optional name, a sign, two
  // hour digits and two optional minute digits, with or without a colon: "+05:30" gives 19800 and
  // "GMT-08" gives -28800. A colon with no minutes after it fails.
  std::optional<int> zone() {
    if (word("Z")) return 0;
    const bool named = word("GMT") || word("UTC");
    if (atEnd() || (text_[pos_] != '+' && text_[pos_] != '-')) {
      if (named) return 0;
      return std::nullopt;
    }
    const int sign = text_[pos_++] == '-' ? -1 : 1;
    auto hours = number(2);
    if (!hours) return std::nullopt;
    int minutes = 0;
    const bool colon = literal(":");
    if (auto m = number(2)) {
      minutes = static_cast<int>(m->first);
    } else if (colon) {
      return std::nullopt;
    }
    if (hours->first > 23 || minutes > 59) return std::nullopt;
    return sign * static_cast<int>(hours->first * 3600 + minutes * 60);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The current year on the local calendar; it anchors the window for two-digit years.
std::int64_t currentLocalYear() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm.tm_year + 1900;
}

bool parseField(Scanner& in, const Token& token, bool abutting, Fields& f) {
  // A width of 0 means any count of digits. When the next token is also numeric, the field must
  // have exactly its pattern's digit count, so "yyyyMMdd" can be split.
  const int width = abutting ? token.count : 0;
  if (isNumeric(token)) {
    auto n = in.number(width);
    if (!n) return false;
    const auto [value, digits] = *n;
    switch (token.letter) {
      case 'y':
        // Two digits under "yy" fall in the 100 years that start 80 years before the current year.
        // With a start of 1945, "30" first gives 1930, which is below the start, so it becomes
        // 2030; "50" stays 1950.
        if (token.count == 2 && digits == 2) {
          const std::int64_t start = currentLocalYear() - 80;
          std::int64_t year = start - start % 100 + value;
          if (year < start) year += 100;
          f.year = year;
        } else {
          f.year = value;
        }
        return true;
      case 'M': case 'L':
        if (value < 1 || value > 12) return false;
        f.month = static_cast<int>(value);
        return true;
      case 'd':
        if (value < 1 || value > 31) return false;
        f.day = static_cast<int>(value);
        return true;
      case 'H':
        if (value > 23) return false;
        f.hour24 = static_cast<int>(value);
        return true;
      case 'k':
        if (value < 1 || value > 24) return false;
        // "24" under k is midnight and is stored as hour 0.
        f.hour24 = static_cast<int>(value % 24);
        return true;
      case 'h':
        if (value < 1 || value > 12) return false;
        f.hour12 = static_cast<int>(value);
        return true;
      case 'K':
        if (value > 11) return false;
        f.hour0to11 = static_cast<int>(value);
        return true;
      case 'm':
        if (value > 59) return false;
        f.minute = static_cast<int>(value);
        return true;
      case 's':
        if (value > 59) return false;
        f.second = static_cast<int>(value);
        return true;
      case 'S':
        // The digits read set the scale, not the pattern: "5" is 0.5 and "050" is 0.05.
        f.fraction = static_cast<double>(value) / std::pow(10.0, digits);
        return true;
      default:
        return false;
    }
  }
  switch (token.letter) {
    case 'M': case 'L': {
      auto month = in.name(kMonths);
      if (!month) return false;
      f.month = *month + 1;
      return true;
    }
    case 'E':
      return in.name(kWeekdays).has_value();  // the weekday follows from the date
    case 'a':
      // Sets pm, which only changes h or K hours.
      if (in.word("AM")) f.pm = false;
      else if (in.word("PM")) f.pm = true;
      else return false;
      return true;
    case 'Z': {
      auto zone = in.zone();
      if (!zone) return false;
      f.zone = *zone;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::string DateFormatter::stringFromDate(Date date) const {
  const double whole = std::floor(date.secondsSince1970);
  std::int64_t seconds = static_cast<std::int64_t>(whole);
  // Splits the value into whole seconds rounded down and microseconds rounded to nearest. A
  // fraction of 0.9999996 rounds to 1000000 microseconds, which carries into the next second so
  // that the fraction stays below one second.
  std::int64_t micros = std::llround((date.secondsSince1970 - whole) * 1e6);
  if (micros >= 1000000) {
    ++seconds;
    micros -= 1000000;
  }
  // The local offset is taken at the whole-second instant being formatted, so each date gets the
  // offset in force at that instant.
  const int offset = zoneOffset_ ? *zoneOffset_ : localOffsetAt(seconds);
  const std::int64_t local = seconds + offset;
  const std::int64_t days = floorDiv(local, 86400);
  const std::int64_t secondOfDay = local - days * 86400;
  const Civil civil = civilFromDays(days);
  const int hour = static_cast<int>(secondOfDay / 3600);
  const int minute = static_cast<int>(secondOfDay / 60 % 60);
  const int second = static_cast<int>(secondOfDay % 60);
  // The second modulo keeps the index in 0 to 6 for days before 1970: day -1 gives 3, a Wednesday.
  const int weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday

  std::string out;
  for (const Token& t : tokenize(format_)) {
    const int n = t.count;
    switch (t.letter) {
      case 0: out += t.text; break;
      // "yy" writes the last two digits, kept non-negative for negative years. Other counts pad
      // the full year to n digits, so "y" writes it with no padding.
      case 'y': out += n == 2 ? padded(((civil.year % 100) + 100) % 100, 2) : padded(civil.year, n); break;
      case 'M': case 'L':
        // One or two letters give the number; five or more give only the initial.
        if (n <= 2) out += padded(civil.month, n);
        else if (n == 3) out += std::string_view(kMonths[civil.month - 1]).substr(0, 3);
        else if (n == 4) out += kMonths[civil.month - 1];
        else out += kMonths[civil.month - 1][0];
        break;
      case 'd': out += padded(civil.day, n); break;
      case 'H': out += padded(hour, n); break;
      case 'k': out += padded(hour == 0 ? 24 : hour, n); break;
      // Converts to the 12-hour clock: hours 0 and 12 both show as 12, and hour 13 shows as 1.
      case 'h': out += padded(hour % 12 == 0 ? 12 : hour % 12, n); break;
      case 'K': out += padded(hour % 12, n); break;
      case 'm': out += padded(minute, n); break;
      case 's': out += padded(second, n); break;
      case 'S': {
        // Microseconds are padded to six digits, then cut (not rounded) or extended with zeros.
        // 123456 µs gives "123" with SSS and "12345600" with eight S.
        std::string digits = padded(micros, 6);
        if (n <= 6) digits.resize(n);
        else digits.append(n - 6, '0');
        out += digits;
        break;
      }
      case 'a': out += hour < 12 ? "AM" : "PM"; break;
      case 'E':
        if (n <= 3) out += std::string_view(kWeekdays[weekday]).substr(0, 3);
        else if (n == 4) out += kWeekdays[weekday];
        else out += kWeekdays[weekday][0];
        break;
      case 'Z': out += zoneText(offset, n); break;
      default: break;
    }
  }
  return out;
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
  const std::vector<Token> tokens = tokenize(format_);
  Scanner in(text);
  Fields f;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.letter == 0) {
      if (!in.literal(t.text)) return std::nullopt;
      continue;
    }
    // A numeric field counts as abutting only when the very next token is numeric. A literal
    // between two fields lets both take any count of digits.
    const bool abutting = isNumeric(t) && i + 1 < tokens.size() && isNumeric(tokens[i + 1]);
    if (!parseField(in, t, abutting, f)) return std::nullopt;
  }
  if (!in.atEnd()) return std::nullopt;
  // The day is checked against its month only here, once both year and month are known in whatever
  // order the pattern gave them. A 29 in February of a year that is not a leap year fails.
  if (f.day > daysInMonth(f.year, f.month)) return std::nullopt;

  int hour = 0;
  // A 24-hour field wins over the 12-hour ones. Under h, "12" is 12 % 12 = 0, plus 12 for PM, so
  // 12 AM is hour 0 and 12 PM is hour 12. With no a field, the hour counts as AM.
  if (f.hour24) hour = *f.hour24;
  else if (f.hour12) hour = *f.hour12 % 12 + (f.pm.value_or(false) ? 12 : 0);
  else if (f.hour0to11) hour = *f.hour0to11 + (f.pm.value_or(false) ? 12 : 0);

  const std::int64_t local = daysFromCivil(f.year, f.month, f.day) * 86400 + hour * 3600 + f.minute * 60 + f.second;
  std::int64_t utc;
  // A parsed zone comes first, then the formatter's fixed offset, then the local zone.
  if (f.zone) {
    utc = local - *f.zone;
  } else if (zoneOffset_) {
    utc = local - *zoneOffset_;
  } else {
    // The offset in force at that local time: guess with the offset at the same instant in GMT,
    // then correct once (enough across a daylight-saving change).
    const int first = localOffsetAt(local);
    utc = local - first;
    const int second = localOffsetAt(utc);
    if (second != first) utc = local - second;
  }
  return Date{static_cast<double>(utc) + f.fraction};
}

}  // namespace platform
