// An answer of an HTTP peer as the HTTP client reads it off its connection (ResponseReader): the
// bytes come in pieces of a size the input chooses, under a head limit the input chooses.
//
// Input: byte 0 chooses the head limit (16 bytes for each step, from 16), byte 1 the size of the
// pieces (1 to 256 bytes); the rest is what the peer sends.
//
// What must hold: the head is handed over at most once and before any of the body; no more body is
// handed over than the peer sent; an answer complete with a length has exactly that many bytes of
// body; an answer refused for its head hands over nothing of the body.

#include <algorithm>
#include <optional>

#include "FuzzSupport.h"
#include "platform/network/ResponseReader.h"

using platform::network::detail::AnswerHead;
using platform::network::detail::ResponseReader;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int64_t headLimit = 16 + 16 * static_cast<std::int64_t>(data[0]);
  const std::size_t piece = 1 + data[1];
  const char* bytes = reinterpret_cast<const char*>(data + 2);
  const std::size_t length = size - 2;

  int heads = 0;
  std::optional<AnswerHead> head;
  std::size_t body = 0;
  ResponseReader reader(
      headLimit,
      [&](const AnswerHead& arrived) {
        ++heads;
        head = arrived;
        return true;
      },
      [&](const char*, std::size_t count) {
        if (!head) fuzz::fail("a body came before its head");
        body += count;
        return true;
      });
  bool reading = true;
  for (std::size_t at = 0; reading && at < length; at += piece) reading = reader.feed(bytes + at, std::min(piece, length - at));
  if (reading) reader.endOfConnection();

  if (heads > 1) fuzz::fail("the head was handed over more than once");
  if (body > length) fuzz::fail("more body was handed over than the peer sent");
  if (reader.fault() == ResponseReader::Fault::HeadTooLarge && body > 0) fuzz::fail("a head too large let body through");
  if (reader.complete() && head && head->contentLength >= 0 && body != static_cast<std::size_t>(head->contentLength))
    fuzz::fail("a complete answer's body is not as long as its head says");
  return 0;
}
