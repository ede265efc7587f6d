// File downloads: progress on the main queue up to the total, the file in place only when whole,
// never overwriting (516), and no file left behind by a failure, a time-out, a cancellation, the
// end of the background time or a package past its limit; the temporary files of killed downloads
// removed, a live one kept.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "TestServers.h"
#include "platform/foundation/FileManager.h"
#include "platform/network/DownloadOperation.h"
#include "platform/network/HTTPClient.h"
#include "platform/ui/Application.h"

namespace network_tests {
namespace {

using platform::network::DownloadOperation;
namespace URLError = platform::network::URLError;

// Size of the package served from the packages folder; progress totals and file contents are
// checked against it.
constexpr std::size_t kPackageSize = 300000;

struct Progress {
  // Arguments of one progress call, plus whether the target file existed at that moment.
  std::int64_t bytesRead, totalBytesRead, totalBytesExpected, readForFile, expectedForFile;
  bool targetExisted;
};

class DownloadTest : public NetworkTest {
 protected:
  // Each test gets a package of kPackageSize pattern bytes and a catalogue service started with
  // port 0, so startInBackground picks the port.
  DownloadTest() {
    platform::fs::createDirectory(packages_, true);
    platform::fs::createDirectory(cache_, true);
    testing_support::writeFile(packages_ + "/Halvenor.zip", patternBytes(kPackageSize));
    service_.startInBackground();
  }
  // Resets the application state, such as the background state entered by the expiry test.
  ~DownloadTest() override { ui::Application::resetForTesting(); }

  // A download into the cache folder with its blocks recording into outcome_ and progress_.
  std::shared_ptr<DownloadOperation> download(const std::string& url) {
    // The progress block records whether target_ exists at each call, which lets tests see when
    // the file appears.
    auto operation = platform::network::HTTPClient::manager()->downloadOperation(url, target_);
    operation->setProgressiveDownloadProgressBlock(
        [this](std::int64_t read, std::int64_t total, std::int64_t expected, std::int64_t fileRead,
               std::int64_t fileExpected) {
          progress_.push_back({read, total, expected, fileRead, fileExpected, platform::fs::fileExists(target_)});
        });
    operation->setCompletionBlockWithSuccess(recordSuccess(outcome_), recordFailure(outcome_));
    return operation;
  }
  std::string packageURL() const { return service_.baseURL() + "/packages/Halvenor.zip"; }
  std::vector<std::string> cacheContents() const { return platform::fs::contentsOfDirectory(cache_).value(); }

  const std::string packages_ = root_.path() + "/packages";
  const std::string cache_ = root_("/var/mobile/Library/Tapestra");
  const std::string target_ = cache_ + "/0123456789ABCDEF0123456789ABCDEF.zip";
  catalogue::CatalogueService service_{catalogue::Options{root_.path(), packages_, 0}};
  Outcome outcome_;
  std::vector<Progress> progress_;
};

TEST_F(DownloadTest, ProgressReachesTheTotalAndTheFileAppearsWhenComplete) {
  auto operation = download(packageURL());
  operation->start();
  // runUntilEnded spins until the success or failure block has run; the ASSERT stops the test if
  // that never happens.
  ASSERT_TRUE(runUntilEnded(outcome_));
  ASSERT_EQ(outcome_.successes, 1) << (outcome_.error ? outcome_.error->description() : "");
  EXPECT_TRUE(outcome_.onMainThread);
  EXPECT_EQ(outcome_.object.stringOr(), target_);

  ASSERT_FALSE(progress_.empty());
  std::int64_t sum = 0;
  // Every chunk must be non-empty and the totals must add up: totalBytesRead is the sum of
  // bytesRead so far, and the per-file figures equal the overall ones for this single file.
  for (const Progress& p : progress_) {
    sum += p.bytesRead;
    EXPECT_GT(p.bytesRead, 0);
    EXPECT_EQ(p.totalBytesRead, sum);
    EXPECT_EQ(p.totalBytesExpected, static_cast<std::int64_t>(kPackageSize));
    EXPECT_EQ(p.readForFile, p.totalBytesRead);
    EXPECT_EQ(p.expectedForFile, p.totalBytesExpected);
    EXPECT_FALSE(p.targetExisted) << "the target appeared before the download was complete";
  }
  EXPECT_EQ(progress_.back().totalBytesRead, static_cast<std::int64_t>(kPackageSize));

  const auto bytes = platform::fs::readFile(target_);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), patternBytes(kPackageSize));
  EXPECT_EQ(cacheContents(), std::vector<std::string>{platform::fs::lastPathComponent(target_)});
  // After success no temporary path is kept, and the cache folder holds only the target.
  EXPECT_EQ(operation->temporaryPath(), "");
}

TEST_F(DownloadTest, ExistingTargetFailsWith516AndStaysAsItWas) {
  // A file already at the target makes the download fail with 516, and its content is left
  // untouched.
  testing_support::writeFile(target_, "cached before");
  download(packageURL())->start();
  ASSERT_TRUE(runUntilEnded(outcome_));
  EXPECT_EQ(outcome_.failures, 1);
  EXPECT_EQ(outcome_.domain(), platform::network::CocoaErrorDomain);
  EXPECT_EQ(outcome_.code(), 516);
  const auto bytes = platform::fs::readFile(target_);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "cached before");
  // One entry, the old target, means no temporary file remains beside it.
  EXPECT_EQ(cacheContents().size(), 1u) << "the temporary file is left behind";
}

struct FailureCase {
  const char* name;
  const char* path;  // on the faulty server; a catalogue path when it starts with "/packages"
  const char* domain;
  int code;
};

const FailureCase kFailureCases[] = {
    {"DroppedConnection", "/dropped", platform::network::URLErrorDomain, URLError::NetworkConnectionLost},
    {"MissingPackage", "/packages/Nothing.zip", platform::network::ResponseErrorDomain, URLError::BadServerResponse},
};

class DownloadFailures : public DownloadTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailures, LeaveNoFile) {
  const FailureCase& c = GetParam();
  FaultyServer faulty;
  const std::string path = c.path;
  // Catalogue paths go to the catalogue service and others to the faulty server; a dropped
  // connection fails in the URL error domain, a missing package in the response domain.
  download(path.rfind("/packages", 0) == 0 ? service_.baseURL() + path : faulty.url(path))->start();
  ASSERT_TRUE(runUntilEnded(outcome_));
  EXPECT_EQ(outcome_.failures, 1);
  EXPECT_EQ(outcome_.domain(), c.domain);
  EXPECT_EQ(outcome_.code(), c.code);
  EXPECT_TRUE(cacheContents().empty());
}

INSTANTIATE_TEST_SUITE_P(Download, DownloadFailures, ::testing::ValuesIn(kFailureCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A transfer that stops sending after its first chunk.
class StalledDownload : public DownloadTest {
 protected:
  // Both stalled tests use a 10 s time-out without data; the expiry test then sets it to 0.
  std::shared_ptr<DownloadOperation> startStalled() {
    auto operation = download(faulty_.url("/stalled"));
    operation->setTimeoutInterval(10);
    return operation;
  }
  bool runUntilFirstChunk() {
    // The first progress call shows the transfer has begun, before the test moves the clock,
    // cancels or inspects the temporary file.
    return runUntil([this] { return !progress_.empty(); });
  }
  FaultyServer faulty_;
};

TEST_F(StalledDownload, TimesOutAfterTheIntervalWithoutData) {
  auto operation = startStalled();
  operation->start();
  ASSERT_TRUE(runUntilFirstChunk());
  EXPECT_FALSE(operation->temporaryPath().empty());
  EXPECT_TRUE(platform::fs::fileExists(operation->temporaryPath()));
  // 9.9 s of silence is not yet enough; the further 0.1 s reaches the 10 s interval, and the
  // download fails with TimedOut and leaves no file.
  clock_.advance(9.9);
  EXPECT_FALSE(outcome_.ended());
  clock_.advance(0.1);
  ASSERT_TRUE(runUntilEnded(outcome_));
  EXPECT_EQ(outcome_.code(), URLError::TimedOut);
  EXPECT_TRUE(cacheContents().empty());
}

TEST_F(StalledDownload, CancelledLeavesNoFile) {
  auto operation = startStalled();
  operation->start();
  ASSERT_TRUE(runUntilFirstChunk());
  // Cancelling mid-transfer still reports through the failure block, with code Cancelled.
  operation->cancel();
  ASSERT_TRUE(runUntilEnded(outcome_));
  EXPECT_EQ(outcome_.failures, 1);
  EXPECT_EQ(outcome_.code(), URLError::Cancelled);
  EXPECT_TRUE(cacheContents().empty());
}

TEST_F(StalledDownload, BackgroundExpiryRunsTheHandlerThenCancels) {
  auto operation = startStalled();
  operation->setTimeoutInterval(0);  // waits for ever: only the background time ends it
  operation->setDeadline(0);
  // Deadline and least rate are turned off too, so neither ends the download before the background
  // time does.
  operation->setLeastRate(0, 0);
  int expiries = 0;
  bool endedBeforeHandler = true;
  operation->setShouldExecuteAsBackgroundTaskWithExpirationHandler([&] {
    ++expiries;
    endedBeforeHandler = outcome_.ended();
  });
  operation->start();
  ASSERT_TRUE(runUntilFirstChunk());
  ui::Application::shared().enterBackground();
  // In the background, 599 s pass without expiry; the 600th second runs the handler, and
  // endedBeforeHandler shows the download had not yet ended when it ran, so the cancel follows the
  // handler.
  clock_.advance(599);
  EXPECT_EQ(expiries, 0);
  clock_.advance(1);
  EXPECT_EQ(expiries, 1);
  EXPECT_FALSE(endedBeforeHandler);
  ASSERT_TRUE(runUntilEnded(outcome_));
  EXPECT_EQ(outcome_.code(), URLError::Cancelled);
  EXPECT_TRUE(cacheContents().empty());
  // Returns to the foreground so later code does not run in the background.
  ui::Application::shared().enterForeground();
}

TEST_F(DownloadTest, APackagePastItsLimitFailsAsSoonAsItPassesItAndLeavesNoFile) {
  FaultyServer faulty;
  // outcome_ is cleared so each path is judged by its own result; /huge and /endless must both
  // fail once past 1 << 20 bytes.
  for (const char* path : {"/huge", "/endless"}) {
    SCOPED_TRACE(path);
    outcome_ = {};
    auto operation = download(faulty.url(path));
    operation->setMaximumContentLength(1 << 20);
    operation->start();
    ASSERT_TRUE(runUntilEnded(outcome_));
    EXPECT_EQ(outcome_.code(), URLError::DataLengthExceedsMaximum);
    EXPECT_TRUE(cacheContents().empty());
  }
  EXPECT_LT(faulty.endlessBytesSent(), std::size_t{16} << 20);  // what the sockets buffer besides
}

// A slow link that keeps receiving takes the time it needs, past any fixed deadline: here 20 chunks
// 20 s apart, 500 bytes a second against a least rate of 400 over windows of 20 s.
TEST_F(DownloadTest, ASlowButSteadyPeerCompletes) {
  FaultyServer faulty;
  auto operation = download(faulty.url("/paced"));
  // No fixed deadline by default; only the least rate, 400 bytes a second over 20 s windows, can
  // stop this download.
  EXPECT_EQ(operation->deadline(), 0);
  operation->setLeastRate(400, 20);
  const double start = clock_.now();
  operation->start();
  // One chunk is sent per 20 s of clock, so every window sees one and the rate stays above 400;
  // the first chunk goes at start, so the whole takes 20 × (chunks − 1) s.
  const std::size_t chunks = FaultyServer::kLength / FaultyServer::kPacedChunk;
  for (std::size_t chunk = 1; chunk <= chunks; ++chunk) {
    faulty.sendPacedChunk();
    const auto bytes = static_cast<std::int64_t>(chunk * FaultyServer::kPacedChunk);
    ASSERT_TRUE(runUntil([&] {
      return outcome_.ended() || (!progress_.empty() && progress_.back().totalBytesRead >= bytes);
    })) << chunk;
    // No advance after the last chunk, which is why the elapsed time is chunks − 1 windows.
    if (chunk == chunks) break;
    ASSERT_FALSE(outcome_.ended()) << chunk << ": " << (outcome_.error ? outcome_.error->description() : "");
    clock_.advance(20);
  }
  ASSERT_TRUE(runUntilEnded(outcome_));
  ASSERT_EQ(outcome_.successes, 1) << (outcome_.error ? outcome_.error->description() : "");
  EXPECT_EQ(clock_.now() - start, 20.0 * (chunks - 1));
  const auto bytes = platform::fs::readFile(target_);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), patternBytes(FaultyServer::kLength));
}

// A byte every 10 s keeps the time-out without data away, not the least rate: with the defaults the
// download is refused at the end of its first window, 60 s in.
TEST_F(DownloadTest, APeerThatDribblesIsRefusedAtTheEndOfARateWindow) {
  FaultyServer faulty;
  auto operation = download(faulty.url("/dribble"));
  EXPECT_EQ(operation->leastRate(), 1024);  // no setting in the test's bundle
  EXPECT_EQ(operation->rateWindow(), 60);
  operation->start();
  // Each step waits for new progress before advancing 10 s, so data keeps arriving while six steps
  // carry the clock to 60 s; there the window ends with under 100 bytes against 1024 a second, and
  // the download fails with TimedOut.
  for (int step = 0; step < 6; ++step) {
    const std::size_t before = progress_.size();
    ASSERT_TRUE(runUntil([&] { return progress_.size() > before; })) << step;
    EXPECT_FALSE(outcome_.ended()) << step;
    clock_.advance(10);
  }
  ASSERT_TRUE(runUntilEnded(outcome_));
  EXPECT_EQ(outcome_.code(), URLError::TimedOut);
  EXPECT_LT(progress_.back().totalBytesRead, 100);
  EXPECT_TRUE(cacheContents().empty());
}

TEST_F(DownloadTest, MissingTargetFolderFailsBeforeAnyTransfer) {
  // The target's folder does not exist, so the download fails with FileNoSuchFile and the service
  // records no request.
  auto operation = platform::network::HTTPClient::manager()->downloadOperation(packageURL(), cache_ + "/no/such.zip");
  operation->setCompletionBlockWithSuccess(recordSuccess(outcome_), recordFailure(outcome_));
  operation->start();
  ASSERT_TRUE(runUntilEnded(outcome_));
  EXPECT_EQ(outcome_.domain(), platform::network::CocoaErrorDomain);
  EXPECT_EQ(outcome_.code(), platform::network::CocoaError::FileNoSuchFile);
  EXPECT_TRUE(service_.requests().empty());
}

// The temporary file of a download whose process was killed stays until it is removed as a
// leftover; one that a running download holds, here or in another process, is kept.
TEST_F(StalledDownload, OnlyTheTemporaryFilesOfEndedDownloadsAreRemoved) {
  auto operation = startStalled();
  operation->start();
  ASSERT_TRUE(runUntilFirstChunk());
  const std::string live = operation->temporaryPath();
  ASSERT_TRUE(platform::fs::fileExists(live));
  // A file named for this target with a download suffix, but held by no process, stands for a
  // killed download's temporary.
  const std::string killed = cache_ + "/.0123456789ABCDEF0123456789ABCDEF.zip.download-Ab12Cd";
  testing_support::writeFile(killed, std::string(300000, 'k'));
  // Each of these differs from a leftover's name in some part and must be left alone.
  const std::vector<std::string> others = {cache_ + "/.hidden", cache_ + "/A.zip", cache_ + "/.A.zip.download-abc",
                                           cache_ + "/A.zip.download-Ab12Cd"};
  for (const std::string& other : others) testing_support::writeFile(other, "other");

  // Held by a download of another process: kept until that process goes.
  const std::string elsewhere = cache_ + "/.FEDCBA9876543210FEDCBA9876543210.zip.download-Zz99Yy";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child opens and exclusively locks the file, then signals through the pipe and waits; the
  // parent reads one byte, so it checks only once the lock is held.
  const pid_t other = ::fork();
  if (other == 0) {
    const int fd = ::open(elsewhere.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // _exit with status 1 leaves without running atexit handlers or flushing the stdio buffers
    // copied from the parent.
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    (void)!::write(ready[1], "1", 1);
    for (;;) ::pause();
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);

  // Only the killed file goes: the live one is held by the running download and elsewhere is
  // locked by the child, so the count is 1.
  EXPECT_EQ(DownloadOperation::removeLeftoverTemporaries(cache_), 1);
  EXPECT_FALSE(platform::fs::fileExists(killed));
  EXPECT_TRUE(platform::fs::fileExists(live));
  EXPECT_TRUE(platform::fs::fileExists(elsewhere));
  for (const std::string& name : others) EXPECT_TRUE(platform::fs::fileExists(name)) << name;

  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  // Once the child is killed and reaped its lock is gone, so the second pass removes elsewhere and
  // again keeps the live file.
  EXPECT_EQ(DownloadOperation::removeLeftoverTemporaries(cache_), 1);
  EXPECT_FALSE(platform::fs::fileExists(elsewhere));
  EXPECT_TRUE(platform::fs::fileExists(live));

  // Cancelling the live download afterwards removes its own temporary file.
  operation->cancel();
  ASSERT_TRUE(runUntilEnded(outcome_));
  EXPECT_FALSE(platform::fs::fileExists(live));
}

}  // namespace
}  // namespace network_tests
