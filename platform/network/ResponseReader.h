#pragma once
// Reads one HTTP/1.1 answer from the bytes of its connection as they arrive: the head (interim 1xx
// heads are skipped), then the body as the head frames it (a length, chunks, or up to the end of the
// connection). Every byte of the heads and of a chunked body's trailer counts against the head
// limit, so that a huge header, a great many headers or an endless stream of them is refused as soon
// as it passes the limit, with nothing more than that held. Internal to the network module.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::network::detail {

struct AnswerHead {
  int statusCode = 0;
  std::string reasonPhrase;
  std::string contentType;          // the first Content-Type, "" without one
  std::int64_t contentLength = -1;  // the length of a body framed by Content-Length, else -1
  std::string location;             // the Location header, "" without one
};

class ResponseReader {
 public:
  enum class Fault { None, HeadTooLarge, Malformed };

  // `head` gets the answer's head once, `body` each piece of its body; either ends the reading by
  // answering false.
  ResponseReader(std::int64_t headLimit, std::function<bool(const AnswerHead&)> head,
                 std::function<bool(const char* bytes, std::size_t length)> body);

  // Takes the next bytes of the connection; false once the reading has ended (the answer is
  // complete, a handler stopped it, or fault() says what is wrong), when the rest is not read.
  bool feed(const char* bytes, std::size_t length);
  // The connection has ended: whether that completes the answer (a body that runs to the end of
  // the connection).
  bool endOfConnection();

  bool complete() const { return phase_ == Phase::Complete; }
  Fault fault() const { return fault_; }
  std::int64_t headLimit() const { return headLimit_; }

 private:
  enum class Phase { Head, Length, UntilEnd, ChunkSize, ChunkData, ChunkEnd, Trailer, Complete, Stopped };

  std::size_t takeHead(std::string_view bytes);
  std::size_t takeBody(std::string_view bytes);
  // Delivers what is left of `remaining_` bytes; once they are all there, the reading goes on at `next`.
  std::size_t takeCounted(std::string_view bytes, Phase next);
  // Collects a line of a chunked body up to its '\n'; the bytes taken, with *whole set once it is.
  std::size_t takeLine(std::string_view bytes, bool* whole);
  bool headArrived(std::string_view text);
  bool countHead(std::size_t bytes);
  bool deliver(std::string_view bytes);
  bool fail(Fault fault);

  std::int64_t headLimit_;
  std::function<bool(const AnswerHead&)> onHead_;
  std::function<bool(const char*, std::size_t)> onBody_;
  Phase phase_ = Phase::Head;
  Fault fault_ = Fault::None;
  std::string pending_;         // the head, or a line of a chunked body, read so far
  std::int64_t headBytes_ = 0;  // heads and trailer
  std::int64_t remaining_ = 0;  // of the body (Length) or of the current chunk (ChunkData)
};

}  // namespace platform::network::detail
