// Answers written byte for byte by a raw socket server. Heads that never end or grow past their
// limit: one huge header, a great many headers, an endless stream of headers, of interim heads, or
// of a chunked body's trailer; each is refused as an answer too large is (URL error -1103), saying
// that the headers are too large, as soon as the head passes the limit, and a head within it
// passes. Bodies framed every way an answer may frame them, whole or cut off, and a redirection.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "NetworkFixture.h"
#include "TestServers.h"
#include "platform/foundation/FileManager.h"
#include "platform/network/DownloadOperation.h"
#include "platform/network/HTTPRequestOperation.h"

namespace network_tests {
namespace {

using platform::network::DownloadOperation;
using platform::network::HTTPRequestOperation;
namespace URLError = platform::network::URLError;

// Status line and content type with no blank line after them, so rows can add headers before kEnd.
constexpr std::string_view kStatus = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
// Ends the head and sends the two-byte body "{}".
constexpr std::string_view kEnd = "Content-Length: 2\r\n\r\n{}";

// Sends `line` again and again until the peer goes.
void sendForEver(const RawServer::Send& send, std::string_view line) {
  // send returns false once the peer has closed, which ends the loop.
  while (send(line)) {
  }
}

struct HeadCase {
  const char* name;
  std::int64_t headerLimit;  // 0: the operation's default
  std::int64_t answerLimit;  // 0: the operation's default
  // Writes the whole answer; each && chain stops at the first send that fails.
  std::function<void(const RawServer::Send&)> answer;
  bool refused;
};

// gtest prints a failing parameter through this, so it shows the row's name.
void PrintTo(const HeadCase& c, std::ostream* out) { *out << c.name; }

// OneHugeHeader sends a 4 << 20 byte header against a limit of 16 << 10 = 16,384. The hundred
// thousand headers add up to well over a megabyte, past the default of 64 << 10 = 65,536.
const HeadCase kHeadCases[] = {
    {"OneHugeHeader", 16 << 10, 0,
     [](const RawServer::Send& send) {
       send(kStatus) && send("X-Huge: ") && send(std::string(4 << 20, 'h')) && send("\r\n") && send(kEnd);
     },
     true},
    {"AHundredThousandHeadersWithTheDefaults", 0, 0,
     [](const RawServer::Send& send) {
       std::string many;
       for (int i = 0; i < 100000; ++i) many += "X-Many: " + std::to_string(i) + "\r\n";
       send(kStatus) && send(many) && send(kEnd);
     },
     true},
    {"EndlessHeaders", 16 << 10, 0,
     [](const RawServer::Send& send) {
       if (send(kStatus)) sendForEver(send, "X-More: more and more\r\n");
     },
     true},
    {"EndlessInterimHeads", 16 << 10, 0,
     [](const RawServer::Send& send) { sendForEver(send, "HTTP/1.1 100 Continue\r\n\r\n"); }, true},
    {"EndlessTrailer", 16 << 10, 0,
     [](const RawServer::Send& send) {
       // The chunked body is complete after "0\r\n", but the trailer never ends with its blank
       // line.
       if (send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n"))
         sendForEver(send, "X-Trailer: more\r\n");
     },
     true},
    {"HeadersPastTheAnswersLimit", 0, 1000,
     [](const RawServer::Send& send) {
       // With no header limit set, the 2000-byte header passes the answer limit of 1000, since the
       // head counts against it too.
       send(kStatus) && send("X-Long: " + std::string(2000, 'l') + "\r\n") && send(kEnd);
     },
     true},
    {"HeadersWithinTheLimit", 4096, 0,
     [](const RawServer::Send& send) {
       // 3000 bytes stay under the 4096 limit, so the answer passes.
       send(kStatus) && send("X-Long: " + std::string(3000, 'l') + "\r\n") && send(kEnd);
     },
     false},
};

class HeadLimits : public NetworkTest, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(HeadLimits, AreTheAnswersLimits) {
  const HeadCase& c = GetParam();
  RawServer server([&c](const std::string&, const RawServer::Send& send) { c.answer(send); });
  // Each row runs both as a plain answer and as a download to a file.
  for (const bool download : {false, true}) {
    SCOPED_TRACE(download ? "download" : "answer");
    // A refused download must leave no file here; an accepted one is removed so that the next run
    // starts without it.
    const std::string target = root_.path() + "/answer.json";
    std::shared_ptr<HTTPRequestOperation> operation;
    if (download) operation = DownloadOperation::create(server.url("/x"), target);
    else operation = HTTPRequestOperation::create(server.url("/x"));
    // A limit of 0 keeps the operation's default.
    if (c.headerLimit > 0) operation->setMaximumHeaderLength(c.headerLimit);
    if (c.answerLimit > 0) operation->setMaximumContentLength(c.answerLimit);
    Outcome outcome;
    operation->setCompletionBlockWithSuccess(recordSuccess(outcome), recordFailure(outcome));
    operation->start();
    ASSERT_TRUE(runUntilEnded(outcome));  // the clock stands: no time-out ends it
    if (!c.refused) {
      ASSERT_EQ(outcome.successes, 1) << (outcome.error ? outcome.error->description() : "");
      EXPECT_EQ(operation->responseContentType(), "text/html");
      if (!download) {
        EXPECT_EQ(std::string(operation->responseData().begin(), operation->responseData().end()), "{}");
      }
      platform::fs::removeItem(target);
      continue;
    }
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.domain(), platform::network::URLErrorDomain);
    EXPECT_EQ(outcome.code(), URLError::DataLengthExceedsMaximum);
    // The limit named in the message is the answer limit when one is set, else the header limit,
    // else 65,536. For example, HeadersPastTheAnswersLimit names 1000 and
    // AHundredThousandHeadersWithTheDefaults names 65536.
    const std::int64_t limit = c.answerLimit > 0 ? c.answerLimit : c.headerLimit > 0 ? c.headerLimit : 64 << 10;
    EXPECT_EQ(outcome.error->localizedDescription,
              "the answer's headers are too large (more than " + std::to_string(limit) + " bytes)");
    EXPECT_FALSE(platform::fs::fileExists(target));
  }
  // What the sockets buffer besides: far from what an endless stream would have sent meanwhile.
  EXPECT_LT(server.bytesSent(), std::size_t{24} << 20);
}

INSTANTIATE_TEST_SUITE_P(HTTPClient, HeadLimits, ::testing::ValuesIn(kHeadCases),
                         [](const auto& test) { return std::string(test.param.name); });

struct BodyCase {
  const char* name;
  const char* answer;  // sent whole, then the connection closes
  int code;            // 0: the body is "{}"
};

void PrintTo(const BodyCase& c, std::ostream* out) { *out << c.name; }

// ByLength must stop at two bytes and ignore what follows. With no length, the body runs to the
// close. Chunked bodies may carry extensions (";x=y") and a trailer, a 100 head is skipped, and
// bare line feeds are accepted. Cut-off answers fail with NetworkConnectionLost; a missing status
// line, a bad chunk size or two different lengths fail with BadServerResponse.
const BodyCase kBodyCases[] = {
    {"ByLength", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}and nothing of this", 0},
    {"ToTheEndOfTheConnection", "HTTP/1.1 200 OK\r\n\r\n{}", 0},
    {"InChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;x=y\r\n{\r\n1\r\n}\r\n0\r\nX-T: t\r\n\r\n", 0},
    {"AfterAnInterimHead", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", 0},
    {"WithBareLineFeeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\n{}", 0},
    {"CutShortOfItsLength", "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n{}", URLError::NetworkConnectionLost},
    {"CutInItsChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n",
     URLError::NetworkConnectionLost},
    {"CutInItsHead", "HTTP/1.1 200 OK\r\nContent-Le", URLError::NetworkConnectionLost},
    {"NoStatusLine", "{}\r\n\r\n", URLError::BadServerResponse},
    {"ABadChunkSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n",
     URLError::BadServerResponse},
    {"TwoLengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", URLError::BadServerResponse},
};

class Framings : public NetworkTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(Framings, GiveTheBodyWholeOrFail) {
  const BodyCase& c = GetParam();
  // Every path gets the same answer.
  RawServer server([&c](const std::string&, const RawServer::Send& send) { send(c.answer); });
  auto operation = HTTPRequestOperation::create(server.url("/x"));
  Outcome outcome;
  operation->setCompletionBlockWithSuccess(recordSuccess(outcome), recordFailure(outcome));
  operation->start();
  ASSERT_TRUE(runUntilEnded(outcome));
  // outcome.code() is 0 when no error was recorded, which matches rows whose body is "{}".
  EXPECT_EQ(outcome.code(), c.code) << (outcome.error ? outcome.error->description() : "");
  if (c.code == 0) {
    EXPECT_EQ(std::string(operation->responseData().begin(), operation->responseData().end()), "{}");
  }
}

INSTANTIATE_TEST_SUITE_P(HTTPClient, Framings, ::testing::ValuesIn(kBodyCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A redirection is followed to the answer, whose head alone counts.
TEST_F(NetworkTest, ARedirectionIsFollowed) {
  // The Location "/here?a=1" is relative and carries a query; the server matches the path with its
  // query, and any other path gets 404.
  RawServer server([](const std::string& path, const RawServer::Send& send) {
    if (path == "/moved") send("HTTP/1.1 302 Found\r\nLocation: /here?a=1\r\nContent-Length: 0\r\n\r\n");
    else if (path == "/here?a=1") send(std::string(kStatus) + std::string(kEnd));
    else send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  });
  auto operation = HTTPRequestOperation::create(server.url("/moved"));
  Outcome outcome;
  operation->setCompletionBlockWithSuccess(recordSuccess(outcome), recordFailure(outcome));
  operation->start();
  ASSERT_TRUE(runUntilEnded(outcome));
  ASSERT_EQ(outcome.successes, 1) << (outcome.error ? outcome.error->description() : "");
  EXPECT_EQ(std::string(operation->responseData().begin(), operation->responseData().end()), "{}");
}

}  // namespace
}  // namespace network_tests
