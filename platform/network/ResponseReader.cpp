/*
 * A state machine over the answer's bytes: feed hands each remaining piece to takeHead or
 * takeBody, each of which returns how many bytes it consumed, until the phase becomes Complete or
 * Stopped. pending_ holds a head or a chunk line that has only partly arrived. countHead sums the
 * bytes of heads and trailer against the limit, and fail records a fault and stops. A handler
 * answering false also stops the reading, but leaves the fault at None.
 */
#include "platform/network/ResponseReader.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace platform::network::detail {

namespace {

// A line of a chunked body (a chunk's size, with any extensions) holds no more than this.
constexpr std::size_t kChunkLineLimit = 4096;

// Trims spaces and tabs at the front, and CR and LF as well at the back, so a line split at '\n'
// also loses its '\r'.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
std::string lowercase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// A number of decimal (base 10) or hexadecimal (base 16) digits, nothing else; nullopt for none,
// anything else, or more than an int64 holds.
std::optional<std::int64_t> number(std::string_view digits, int base) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    // Checked before multiplying. Example: in base 10 with value 922337203685477580, digit 8
    // fails, since (INT64_MAX - 8) / 10 = 922337203685477579 < value; digit 7 passes and yields
    // exactly INT64_MAX.
    if (value > (INT64_MAX - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

}  // namespace

ResponseReader::ResponseReader(std::int64_t headLimit, std::function<bool(const AnswerHead&)> head,
                               std::function<bool(const char* bytes, std::size_t length)> body)
    : headLimit_(headLimit), onHead_(std::move(head)), onBody_(std::move(body)) {}

bool ResponseReader::feed(const char* bytes, std::size_t length) {
  std::string_view rest(bytes, length);
  // Each take consumes at least one byte of a non-empty piece, so the loop ends; any bytes after
  // the answer completes are left unread.
  while (phase_ != Phase::Complete && phase_ != Phase::Stopped && !rest.empty())
    rest.remove_prefix(phase_ == Phase::Head ? takeHead(rest) : takeBody(rest));
  return phase_ != Phase::Complete && phase_ != Phase::Stopped;
}

bool ResponseReader::endOfConnection() {
  // Only a body framed by the end of the connection completes here; in the head, a counted body or
  // chunks the answer stays incomplete.
  if (phase_ == Phase::UntilEnd) phase_ = Phase::Complete;
  return phase_ == Phase::Complete;
}

bool ResponseReader::fail(Fault fault) {
  fault_ = fault;
  phase_ = Phase::Stopped;
  // Dropped so that nothing buffered is held once reading has failed.
  pending_.clear();
  return false;
}

bool ResponseReader::countHead(std::size_t bytes) {
  headBytes_ += static_cast<std::int64_t>(bytes);
  // A limit of 0 or less means no limit. Example: with limit 100, pieces of 60 and then 50 bytes
  // bring the total to 110 and fail with HeadTooLarge.
  return headLimit_ <= 0 || headBytes_ <= headLimit_ || fail(Fault::HeadTooLarge);
}

bool ResponseReader::deliver(std::string_view bytes) {
  // Empty pieces never reach the handler; a refusal stops the reading without setting a fault.
  if (bytes.empty() || onBody_(bytes.data(), bytes.size())) return true;
  phase_ = Phase::Stopped;
  return false;
}

std::size_t ResponseReader::takeHead(std::string_view bytes) {
  // The head ends at a blank line ("\r\n\r\n", or a bare "\n" for either line end); it is looked for
  // from the first new byte, whose line may have begun in an earlier piece.
  const std::size_t before = pending_.size();
  pending_.append(bytes);
  std::size_t end = std::string::npos;
  // The scan starts at the first new byte but looks back into earlier pieces. Example: pending_
  // ends "…\r\n" and the new piece is "\r\nbody". The '\n' at before+1 has '\r' and then '\n'
  // before it, so end = before+2 and taken = 2, and "body" goes back to feed for takeBody.
  for (std::size_t i = before; i < pending_.size() && end == std::string::npos; ++i) {
    if (pending_[i] != '\n') continue;
    if ((i >= 1 && pending_[i - 1] == '\n') || (i >= 2 && pending_[i - 1] == '\r' && pending_[i - 2] == '\n'))
      end = i + 1;
  }
  // Bytes appended beyond the terminator are discarded with pending_ below; since they are not
  // counted as taken, feed passes them on again.
  const std::size_t taken = end == std::string::npos ? bytes.size() : end - before;
  // Counted before parsing, so a head that passes the limit fails even when its end lies in this
  // piece.
  if (!countHead(taken) || end == std::string::npos) return taken;
  const std::string head = pending_.substr(0, end);
  pending_.clear();
  // headArrived sets the phase itself. After an interim 1xx head the phase stays Head, and the
  // next head builds up in the emptied pending_.
  headArrived(head);
  return taken;
}

bool ResponseReader::headArrived(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    lines.push_back(trimmed(text.substr(0, newline)));
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
  }
  // "HTTP/1.1 200 OK"
  const std::string_view status = lines.empty() ? std::string_view() : lines.front();
  const std::size_t space = status.find(' ');
  // The status line must start with "HTTP/" and contain a space.
  if (!status.starts_with("HTTP/") || space == std::string_view::npos) return fail(Fault::Malformed);
  std::string_view rest = status.substr(space + 1);
  const auto code = number(rest.substr(0, 3), 10);
  // The code is exactly three digits followed by the end or a space: "HTTP/1.1 200 OK" passes,
  // "HTTP/1.1 2000" fails on the fourth character, and "HTTP/1.1 20" fails because 20 < 100.
  if (!code || *code < 100 || (rest.size() > 3 && rest[3] != ' ')) return fail(Fault::Malformed);
  AnswerHead head;
  head.statusCode = static_cast<int>(*code);
  head.reasonPhrase = std::string(trimmed(rest.substr(std::min<std::size_t>(rest.size(), 4))));

  bool contentType = false, transferEncoding = false, chunked = false;
  std::optional<std::int64_t> length;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // The blank line that ends the head.
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return fail(Fault::Malformed);
    const std::string name = lowercase(trimmed(line.substr(0, colon)));
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (name == "content-type" && !contentType) {
      contentType = true;
      head.contentType = std::string(value);
    } else if (name == "content-length") {
      const auto announced = number(value, 10);
      // Repeated Content-Length headers must agree: "10" twice passes, "10" then "12" fails, and
      // so do values that are not digits.
      if (!announced || (length && *length != *announced)) return fail(Fault::Malformed);
      length = announced;
    } else if (name == "transfer-encoding") {
      // The last coding applied decides whether the body comes in chunks.
      transferEncoding = true;
      const std::size_t comma = value.rfind(',');
      // "gzip, chunked" comes in chunks; "chunked, gzip" does not and runs to the end of the
      // connection.
      chunked = lowercase(trimmed(comma == std::string_view::npos ? value : value.substr(comma + 1))) == "chunked";
    } else if (name == "location") {
      head.location = std::string(value);
    }
  }
  // onHead_ is not called for an interim head, but its bytes stay in headBytes_, so every head
  // shares one limit.
  if (head.statusCode < 200) return true;  // an interim answer: the answer's own head follows
  // 204 and 304 have no body whatever their headers say; Transfer-Encoding outranks
  // Content-Length, so contentLength is filled in only when the length frames the body.
  if (head.statusCode == 204 || head.statusCode == 304) {
    phase_ = Phase::Complete;
  } else if (transferEncoding) {
    phase_ = chunked ? Phase::ChunkSize : Phase::UntilEnd;
  } else if (length) {
    head.contentLength = *length;
    remaining_ = *length;
    phase_ = remaining_ == 0 ? Phase::Complete : Phase::Length;
  } else {
    phase_ = Phase::UntilEnd;
  }
  // The handler sees the head after the phase is chosen; a refusal stops the reading with no
  // fault.
  if (onHead_(head)) return true;
  phase_ = Phase::Stopped;
  return false;
}

std::size_t ResponseReader::takeLine(std::string_view bytes, bool* whole) {
  const std::size_t newline = bytes.find('\n');
  const std::size_t taken = newline == std::string_view::npos ? bytes.size() : newline + 1;
  // The line is appended up to and including its '\n' and stays in pending_ across pieces until it
  // is whole.
  pending_.append(bytes.substr(0, taken));
  *whole = newline != std::string_view::npos;
  return taken;
}

std::size_t ResponseReader::takeCounted(std::string_view bytes, Phase next) {
  const auto taken = static_cast<std::size_t>(std::min<std::int64_t>(remaining_, bytes.size()));
  remaining_ -= static_cast<std::int64_t>(taken);
  // If delivery was refused, the phase is already Stopped and is not overwritten.
  if (deliver(bytes.substr(0, taken)) && remaining_ == 0) phase_ = next;
  return taken;
}

std::size_t ResponseReader::takeBody(std::string_view bytes) {
  switch (phase_) {
    case Phase::Length:
      return takeCounted(bytes, Phase::Complete);
    case Phase::UntilEnd:
      // The result is not needed here: deliver sets Stopped itself, and feed checks the phase.
      deliver(bytes);
      return bytes.size();
    case Phase::ChunkData:
      return takeCounted(bytes, Phase::ChunkEnd);
    case Phase::ChunkSize:
    case Phase::ChunkEnd:
    case Phase::Trailer: {
      bool whole = false;
      const std::size_t taken = takeLine(bytes, &whole);
      // The trailer is headers, counted as the head is; a chunk's own lines are short.
      if (phase_ == Phase::Trailer && !countHead(taken)) return taken;
      // Checked on the partial line too, so a chunk line without '\n' cannot grow past 4096 bytes;
      // the comma expression returns taken after fail.
      if (phase_ != Phase::Trailer && pending_.size() > kChunkLineLimit) return fail(Fault::Malformed), taken;
      if (!whole) return taken;
      std::string_view line = trimmed(pending_);
      if (phase_ == Phase::ChunkSize) {
        // Extensions after ';' are dropped: "1a;name=x" gives a chunk of 26 bytes.
        const auto size = number(trimmed(line.substr(0, line.find(';'))), 16);
        if (!size) return fail(Fault::Malformed), taken;
        remaining_ = *size;
        // A zero-size chunk ends the data and starts the trailer.
        phase_ = *size == 0 ? Phase::Trailer : Phase::ChunkData;
      } else if (phase_ == Phase::ChunkEnd) {
        // After a chunk's data only an empty line (its CRLF) may follow.
        if (!line.empty()) return fail(Fault::Malformed), taken;
        phase_ = Phase::ChunkSize;
      } else if (line.empty()) {
        phase_ = Phase::Complete;
      }
      pending_.clear();
      return taken;
    }
    default:
      // No other phase reaches this point through feed: Head goes to takeHead, and the loop stops
      // at Complete and Stopped.
      return bytes.size();
  }
}

}  // namespace platform::network::detail
