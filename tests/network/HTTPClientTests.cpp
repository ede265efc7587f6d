// GET with the JSON reader against the catalogue service and faulty servers: answers, refusals,
// the query, the time-out without data, the deadline, the limit of an answer's size and cancelling.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "NetworkFixture.h"
#include "TestServers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/network/DownloadOperation.h"
#include "platform/network/HTTPClient.h"

namespace network_tests {
namespace {

using platform::network::HTTPClient;
using platform::network::HTTPRequestOperation;
namespace URLError = platform::network::URLError;

// Fixture that starts the catalogue service while it is being built; service_ can use root_.path()
// in its initializer because the NetworkTest base, and so root_, is constructed before any member
// of this class.
class HTTPClientTest : public NetworkTest {
 protected:
  HTTPClientTest() {
    // Started here so that every test finds the service already listening before its first
    // request.
    service_.startInBackground();
  }
  // Tests write the notice here and then expect noticeURL() to answer with this text.
  void writeNotice(const std::string& text) { testing_support::writeFile(root_.path() + "/catalogue/notice.json", text); }
  std::string noticeURL() const { return service_.baseURL() + "/Kelto/updateTapestra.php"; }

  // A GET with the reader taking "text/html" only, as the update check makes it.
  std::shared_ptr<HTTPRequestOperation> getHtmlJson(const std::string& url, Outcome& outcome,
                                                    const platform::Dictionary& parameters = {}) {
    // The content types set below replace the reader's own; with only "text/html" left, an
    // "application/json" answer would be refused (see ReplacedSetRefusesJson).
    auto manager = HTTPClient::manager();
    manager->responseSerializer().setAcceptableContentTypes({"text/html"});
    // The operation is returned for tests that check it, but callers may drop it;
    // OperationDroppedByTheCallerStillReports shows it still reports.
    return manager->GET(url, parameters, recordSuccess(outcome), recordFailure(outcome));
  }

  // Built from root_, whose folder the catalogue path rests on.
  catalogue::CatalogueService service_{catalogue::Options{root_.path(), "", 0}};
};

// The notice is served as text/html, yet read as JSON: one success, delivered on the main thread,
// with status 200 and both fields of "Contents" read back.
TEST_F(HTTPClientTest, ReadsTheNoticeAsJsonOnTheMainQueue) {
  writeNotice(R"({"State":{"Code":0},"Contents":{"Update":2,"title":"T"}})");
  Outcome outcome;
  auto operation = getHtmlJson(noticeURL(), outcome);
  ASSERT_TRUE(runUntilEnded(outcome));
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.failures, 0);
  EXPECT_TRUE(outcome.onMainThread);
  EXPECT_EQ(outcome.object["Contents"]["Update"].integerOr(), 2);
  EXPECT_EQ(outcome.object["Contents"]["title"].stringOr(), "T");
  EXPECT_TRUE(operation->isFinished());
  EXPECT_EQ(operation->responseStatusCode(), 200);
  EXPECT_EQ(platform::network::JSONResponseSerializer::mimeType(operation->responseContentType()), "text/html");
}

// One row per failing GET: server picks how the URL is built, and domain and code are the error it
// must end with.
struct FailureCase {
  const char* name;
  // Catalogue uses service_, Faulty a FaultyServer, Closed a port nothing listens on, and None
  // uses path as the whole URL.
  enum Server { Catalogue, Faulty, Closed, None } server;
  const char* path;
  const char* notice;  // written before the request, for the catalogue
  bool defaultReader;  // the reader's own content types instead of "text/html"
  const char* domain;
  int code;
};

// For example, HtmlRefusedByDefaultReader writes "{}" but keeps the reader's defaults, which
// refuse text/html, so it fails with CannotDecodeContentData; BodyNotJson is accepted as text/html
// but its body fails to parse, giving PropertyListReadCorrupt.
const FailureCase kFailureCases[] = {
    {"HtmlRefusedByDefaultReader", FailureCase::Catalogue, "/Kelto/updateTapestra.php", "{}", true,
     platform::network::ResponseErrorDomain, URLError::CannotDecodeContentData},
    {"PlainTextRefused", FailureCase::Faulty, "/plain", "", false, platform::network::ResponseErrorDomain,
     URLError::CannotDecodeContentData},
    {"NotFound", FailureCase::Catalogue, "/nothing/here", "", false, platform::network::ResponseErrorDomain,
     URLError::BadServerResponse},
    {"BodyNotJson", FailureCase::Catalogue, "/Kelto/updateTapestra.php", "Service unavailable", false,
     platform::network::CocoaErrorDomain, platform::network::CocoaError::PropertyListReadCorrupt},
    {"NobodyListening", FailureCase::Closed, "/Kelto/updateTapestra.php", "", false, platform::network::URLErrorDomain,
     URLError::CannotConnectToHost},
    {"NotAnHttpURL", FailureCase::None, "catalogue", "", false, platform::network::URLErrorDomain, URLError::BadURL},
};

class GetFailures : public HTTPClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GetFailures, FailOnceWithTheError) {
  const FailureCase& c = GetParam();
  // Built for every row, even when unused, so that it outlives the request of a Faulty row.
  FaultyServer faulty;
  std::string url;
  switch (c.server) {
    case FailureCase::Catalogue: url = service_.baseURL() + c.path; break;
    case FailureCase::Faulty: url = faulty.url(c.path); break;
    // Nobody listens on closedPort(), so the row expects CannotConnectToHost.
    case FailureCase::Closed: url = "http://127.0.0.1:" + std::to_string(closedPort()) + c.path; break;
    // "catalogue" has no scheme and no host; the row expects BadURL, and the error must still
    // carry it as failingURL.
    case FailureCase::None: url = c.path; break;
  }
  // Only rows with a non-empty notice write one: HtmlRefusedByDefaultReader and BodyNotJson.
  if (*c.notice) writeNotice(c.notice);
  Outcome outcome;
  // This GET never calls setAcceptableContentTypes, so the row tests the reader's default set; the
  // returned operation is not kept.
  if (c.defaultReader)
    HTTPClient::manager()->GET(url, {}, recordSuccess(outcome), recordFailure(outcome));
  else
    getHtmlJson(url, outcome);
  // Every row must end with exactly one failure, reported on the main thread, and the URL as it
  // was sent.
  ASSERT_TRUE(runUntilEnded(outcome));
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_TRUE(outcome.onMainThread);
  EXPECT_EQ(outcome.domain(), c.domain);
  EXPECT_EQ(outcome.code(), c.code);
  EXPECT_EQ(outcome.error->failingURL, url);
}

// Each row is named by its name field, so gtest requires the names to be letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(HTTPClient, GetFailures, ::testing::ValuesIn(kFailureCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Parameters are sorted by key (id before name) and percent-encoded, e.g. "a b/c" becomes
// "a%20b%2Fc". They are joined with "?" to a bare path, or with "&" after an existing query such
// as "v=2".
TEST_F(HTTPClientTest, ParametersJoinWithQuestionMarkOrAmpersand) {
  const platform::Dictionary parameters{{"name", "a b/c"}, {"id", "7"}};
  const struct {
    std::string path;
    std::string sent;
  } cases[] = {
      {"/Kelto/updateTapestra.php", "/Kelto/updateTapestra.php?id=7&name=a%20b%2Fc"},
      {"/Kelto/updateTapestra.php?v=2", "/Kelto/updateTapestra.php?v=2&id=7&name=a%20b%2Fc"},
  };
  // Each case checks the last request line the service recorded.
  for (const auto& c : cases) {
    Outcome outcome;
    getHtmlJson(service_.baseURL() + c.path, outcome, parameters);
    ASSERT_TRUE(runUntilEnded(outcome));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(service_.requests().back(), c.sent);
  }
}

// A query already percent-encoded in the URL goes out unchanged; "%2C" is not encoded a second
// time into "%252C".
TEST_F(HTTPClientTest, TheQueryIsSentAsWritten) {
  const std::string query = "ag=appstore&mo=iPhone6%2C1&sc=%7B640%7D%2A%7B1136%7D&sy=iPhone%20OS7.1";
  Outcome outcome;
  getHtmlJson(noticeURL() + "?" + query, outcome);
  ASSERT_TRUE(runUntilEnded(outcome));
  EXPECT_EQ(service_.requests().back(), "/Kelto/updateTapestra.php?" + query);
}

// The silent listener accepts the connection but never sends. The time-out follows the manual
// clock_: at 29.9 s the operation is still executing, and the last 0.1 s brings it to 30 s, where
// it fails with TimedOut.
TEST_F(HTTPClientTest, SilentServerTimesOutAfterTheIntervalWithoutData) {
  SilentListener silent;
  Outcome outcome;
  auto operation = getHtmlJson(silent.baseURL() + "/Kelto/updateTapestra.php", outcome);
  EXPECT_EQ(operation->timeoutInterval(), 30);  // no setting in the test's bundle
  clock_.advance(29.9);
  EXPECT_FALSE(outcome.ended());
  EXPECT_TRUE(operation->isExecuting());
  clock_.advance(0.1);
  ASSERT_TRUE(runUntilEnded(outcome));
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.domain(), platform::network::URLErrorDomain);
  EXPECT_EQ(outcome.code(), URLError::TimedOut);
}

// A peer that sends more than an answer may hold: refused at once when it announces more, and as
// soon as the body passes the limit when it announces nothing.
TEST_F(HTTPClientTest, AnAnswerPastItsLimitFailsAsSoonAsItPassesIt) {
  // "/huge" announces more than the limit and is refused at once; "/endless" announces no length,
  // so it fails only once the body passes 100000 bytes.
  FaultyServer faulty;
  for (const char* path : {"/huge", "/endless"}) {
    SCOPED_TRACE(path);
    Outcome outcome;
    auto operation = HTTPRequestOperation::create(faulty.url(path));
    // The default is 1 << 20 = 1,048,576 bytes; it is lowered to 100000 so that the failure comes
    // well before that.
    EXPECT_EQ(operation->maximumContentLength(), 1 << 20);  // no setting in the test's bundle
    operation->setMaximumContentLength(100000);
    operation->setCompletionBlockWithSuccess(recordSuccess(outcome), recordFailure(outcome));
    operation->start();
    ASSERT_TRUE(runUntilEnded(outcome));  // the clock stands: no time-out ends it
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.domain(), platform::network::URLErrorDomain);
    EXPECT_EQ(outcome.code(), URLError::DataLengthExceedsMaximum);
    // Whatever was kept before the failure stays within the limit.
    EXPECT_LE(operation->responseData().size(), 100000u);
  }
  // 16 << 20 = 16,777,216 bytes: the operation stops reading once it fails instead of draining the
  // endless body.
  EXPECT_LT(faulty.endlessBytesSent(), std::size_t{16} << 20);  // what the sockets buffer besides
}

// One byte every 10 s keeps the time-out without data away, not the deadline.
TEST_F(HTTPClientTest, APeerThatDribblesFailsAtTheDeadline) {
  FaultyServer faulty;
  Outcome outcome;
  // Holds the progress block's second argument, which must grow after each step.
  std::int64_t received = 0;
  auto operation = HTTPRequestOperation::create(faulty.url("/dribble"));
  EXPECT_EQ(operation->deadline(), 60);  // no setting in the test's bundle
  operation->setDownloadProgressBlock([&](std::int64_t, std::int64_t total, std::int64_t) { received = total; });
  operation->setCompletionBlockWithSuccess(recordSuccess(outcome), recordFailure(outcome));
  operation->start();
  // Six steps of 10 s bring the clock to the 60 s deadline. Each new byte arrives before the 30 s
  // time-out without data could run out, so only the deadline can end the request.
  for (int step = 0; step < 6; ++step) {
    const std::int64_t before = received;
    ASSERT_TRUE(runUntil([&] { return received > before; })) << step;
    EXPECT_FALSE(outcome.ended()) << step;
    clock_.advance(10);
  }
  ASSERT_TRUE(runUntilEnded(outcome));
  EXPECT_EQ(outcome.code(), URLError::TimedOut);
  // The few bytes the peer sent are far from any size limit, so the failure comes from time alone.
  EXPECT_LT(received, 100);
}

// Cancelling either before or after start must end with one Cancelled failure.
TEST_F(HTTPClientTest, CancelFailsOnceWithCancelled) {
  SilentListener silent;
  for (bool startFirst : {true, false}) {
    SCOPED_TRACE(startFirst ? "cancelled while running" : "cancelled before start");
    Outcome outcome;
    auto operation = HTTPRequestOperation::create(silent.baseURL() + "/x");
    operation->setCompletionBlockWithSuccess(recordSuccess(outcome), recordFailure(outcome));
    if (startFirst) operation->start();
    operation->cancel();
    EXPECT_TRUE(operation->isCancelled());
    // An operation cancelled before it starts must still report when started.
    if (!startFirst) operation->start();
    ASSERT_TRUE(runUntilEnded(outcome));
    operation->cancel();  // nothing more once finished
    // 60 s covers both the 30 s time-out and the 60 s deadline, so a timer left running would show
    // up as a second failure.
    clock_.advance(60);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.code(), URLError::Cancelled);
    EXPECT_TRUE(operation->isFinished());
  }
}

TEST_F(HTTPClientTest, OperationDroppedByTheCallerStillReports) {
  // A bare array is accepted as the answer's object as well, not only a dictionary.
  writeNotice("[1]");
  Outcome outcome;
  getHtmlJson(noticeURL(), outcome);  // the returned operation is not kept
  ASSERT_TRUE(runUntilEnded(outcome));
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_TRUE(outcome.object.isArray());
}

// The stall time-out is the main bundle's setting "HTTPTimeout", 30 seconds without one.
TEST(HTTPTimeoutSetting, ReadFromTheMainBundle) {
  // "2.5" counts as text and 12.0 as a number. An absent setting, text that is no number, and "0"
  // all give the 30 s default.
  const struct {
    const char* name;
    std::optional<platform::Value> setting;
    double seconds;
  } cases[] = {
      {"text", platform::Value("2.5"), 2.5},
      {"number", platform::Value(12.0), 12},
      {"absent", std::nullopt, 30},
      {"not a number", platform::Value("soon"), 30},
      {"zero", platform::Value("0"), 30},
  };
  const std::string folder = platform::fs::makeTemporaryDirectory("timeout-setting");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh bundle folder for each case (B0.app, B1.app, ...).
    const std::string bundle = folder + "/B" + std::to_string(n++) + ".app";
    platform::fs::createDirectory(bundle, true);
    platform::Dictionary settings;
    if (c.setting) settings.set("HTTPTimeout", *c.setting);
    ASSERT_TRUE(platform::Value(settings).writeToFile(bundle + "/Settings.plist"));
    // Switches the main bundle for both the static default and the operation created next.
    platform::Bundle::setMainBundlePath(bundle);
    EXPECT_EQ(HTTPRequestOperation::defaultTimeoutInterval(), c.seconds);
    EXPECT_EQ(HTTPRequestOperation::create("http://127.0.0.1/")->timeoutInterval(), c.seconds);
  }
  // Puts the main bundle path back, then removes the folders.
  platform::Bundle::setMainBundlePath("");
  platform::fs::removeItem(folder);
}

// The deadlines and size limits: settings of the main bundle, each with its default. A limit is
// never turned off by a setting: a fraction of a byte counts as one, and what is no finite number in
// range ("inf", "1e30") takes the default.
TEST(HTTPLimitSettings, ReadFromTheMainBundle) {
  using platform::network::DownloadOperation;
  // Byte limits are counts and round "0.5" up to 1; the deadline, the least rate and the rate
  // window take 0.5 as it stands.
  const struct {
    const char* key;
    double fallback;
    double half;  // what "0.5" gives: a count rounds up
    // Captureless lambdas convert to this pointer; each builds a fresh operation after the bundle
    // has been switched.
    double (*read)();
  } settings[] = {
      {"HTTPDeadline", 60, 0.5, [] { return HTTPRequestOperation::create("http://127.0.0.1/")->deadline(); }},
      {"HTTPAnswerLimit", 1 << 20, 1,
       [] { return static_cast<double>(HTTPRequestOperation::create("http://127.0.0.1/")->maximumContentLength()); }},
      {"HTTPHeaderLimit", 64 << 10, 1,
       [] { return static_cast<double>(HTTPRequestOperation::create("http://127.0.0.1/")->maximumHeaderLength()); }},
      {"HTTPDownloadLeastRate", 1024, 0.5, [] { return DownloadOperation::create("http://127.0.0.1/", "/x")->leastRate(); }},
      {"HTTPDownloadRateWindow", 60, 0.5, [] { return DownloadOperation::create("http://127.0.0.1/", "/x")->rateWindow(); }},
      {"HTTPDownloadLimit", 256 << 20, 1,
       [] {
         return static_cast<double>(DownloadOperation::create("http://127.0.0.1/", "/x")->maximumContentLength());
       }},
  };
  const std::string folder = platform::fs::makeTemporaryDirectory("limit-settings");
  int n = 0;
  for (const auto& setting : settings) {
    // Each setting tries seven values, all as text: "1234" is taken as it is, and absent, "lots",
    // "inf", "1e30" and "-5" give the fallback. For example, HTTPHeaderLimit falls back to 64 <<
    // 10 = 65,536 and HTTPDownloadLimit to 256 << 20 = 268,435,456.
    for (const auto& [value, expected] :
         std::vector<std::pair<std::optional<std::string>, double>>{{"1234", 1234},
                                                                     {std::nullopt, setting.fallback},
                                                                     {"lots", setting.fallback},
                                                                     {"0.5", setting.half},
                                                                     {"inf", setting.fallback},
                                                                     {"1e30", setting.fallback},
                                                                     {"-5", setting.fallback}}) {
      SCOPED_TRACE(std::string(setting.key) + " " + value.value_or("(absent)"));
      // n runs across both loops, so the 6 × 7 = 42 bundles are named B0 to B41.
      const std::string bundle = folder + "/B" + std::to_string(n++) + ".app";
      platform::fs::createDirectory(bundle, true);
      platform::Dictionary values;
      if (value) values.set(setting.key, *value);
      ASSERT_TRUE(platform::Value(values).writeToFile(bundle + "/Settings.plist"));
      platform::Bundle::setMainBundlePath(bundle);
      EXPECT_EQ(setting.read(), expected);
    }
  }
  platform::Bundle::setMainBundlePath("");
  platform::fs::removeItem(folder);
}

}  // namespace
}  // namespace network_tests
