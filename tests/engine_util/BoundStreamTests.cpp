// The bound stream pair: bytes from one thread to another through a small buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "engine/Engine/BoundPairAdditions.h"
#include "TestSupport.h"

namespace {

TEST(BoundStreams, PassesBytesBetweenThreadsThenEnds) {
  std::shared_ptr<platform::InputStream> input;
  std::shared_ptr<platform::OutputStream> output;
  // The buffer holds 16 bytes while the writer offers 100 at a time. Each write takes at most 16
  // and returns how many it took, and the loop adds that to offset.
  BoundPairAdditions::createBoundInputStream(&input, &output, 16);
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);

  std::vector<std::uint8_t> sent(10000);
  // The bytes vary with position, and i / 251 shifts the pattern so it does not repeat every 256
  // bytes. A lost or doubled chunk therefore changes the comparison.
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  std::thread writer([&] {
    std::size_t offset = 0;
    while (offset < sent.size()) {
      const std::size_t chunk = std::min<std::size_t>(100, sent.size() - offset);
      const std::ptrdiff_t n = output->write(sent.data() + offset, chunk);
      // A non-positive count ends the loop instead of retrying forever.
      if (n <= 0) break;
      EXPECT_LE(n, 16);
      offset += static_cast<std::size_t>(n);
    }
    // Closing the output is what lets read return 0 once the buffer has drained.
    output->close();
  });

  std::vector<std::uint8_t> received;
  std::uint8_t buffer[64];
  std::ptrdiff_t n;
  while ((n = input->read(buffer, sizeof buffer)) > 0) received.insert(received.end(), buffer, buffer + n);
  writer.join();
  // The reading loop must end on 0, a clean end, not on -1.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(received, sent);
  EXPECT_EQ(input->read(buffer, sizeof buffer), 0);  // the end stays the end
}

TEST(BoundStreams, ClosingTheReaderFailsTheWriter) {
  // A 4-byte buffer with 8-byte writes: the writer fills the buffer and then waits for room that
  // never comes.
  platform::BoundStreamPair pair = platform::createBoundStreamPair(4);
  std::ptrdiff_t last = 0;
  std::size_t written = 0;
  std::thread writer([&] {
    const std::uint8_t bytes[8] = {};
    while ((last = pair.output->write(bytes, sizeof bytes)) > 0) written += static_cast<std::size_t>(last);
  });
  pair.input->close();  // a writer waiting for room wakes and fails
  writer.join();
  EXPECT_EQ(last, -1);
  // No more than the buffer's 4 bytes can have been accepted before the reader closed.
  EXPECT_LE(written, 4u);
  std::uint8_t byte;
  // A closed reader returns -1, not 0, and the writer then reports no space.
  EXPECT_EQ(pair.input->read(&byte, 1), -1);
  EXPECT_FALSE(pair.output->hasSpaceAvailable());
}

TEST(BoundStreams, BufferedBytesOutliveTheWriter) {
  platform::BoundStreamPair pair = platform::createBoundStreamPair(8);
  const std::uint8_t bytes[3] = {1, 2, 3};
  ASSERT_EQ(pair.output->write(bytes, 3), 3);
  EXPECT_TRUE(pair.input->hasBytesAvailable());
  pair.output.reset();  // dropping the writer closes it

  std::uint8_t buffer[8];
  ASSERT_EQ(pair.input->read(buffer, sizeof buffer), 3);
  EXPECT_EQ(buffer[2], 3);
  // Once the three buffered bytes are read, the closed writer shows up as end of stream.
  EXPECT_EQ(pair.input->read(buffer, sizeof buffer), 0);
}

TEST(BoundStreams, OneOutArgumentIsEnoughNoneIsRefused) {
  std::shared_ptr<platform::OutputStream> output;
  // Either out argument may be null; the pair is still made and the one given is filled.
  BoundPairAdditions::createBoundInputStream(nullptr, &output, 32);
  EXPECT_NE(output, nullptr);

  testing_support::ConsoleCapture console;
  BoundPairAdditions::createBoundInputStream(nullptr, nullptr, 32);
  // With both arguments null, exactly one console line is written.
  EXPECT_EQ(console.lines().size(), 1u);
}

}  // namespace
