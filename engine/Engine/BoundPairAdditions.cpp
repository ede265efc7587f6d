/*
 * Makes one bound stream pair and moves each end the caller asked for into its out-argument; an
 * end not asked for is released with the local pair.
 */
#include "engine/Engine/BoundPairAdditions.h"

#include "platform/foundation/Log.h"

namespace BoundPairAdditions {

void createBoundInputStream(std::shared_ptr<platform::InputStream>* inputStream,
                            std::shared_ptr<platform::OutputStream>* outputStream, std::size_t bufferSize) {
  // With both pointers null, no pair is created at all.
  if (!inputStream && !outputStream) {
    platform::log("createBoundInputStream: neither an input nor an output stream was asked for");
    return;
  }
  platform::BoundStreamPair pair = platform::createBoundStreamPair(bufferSize);
  if (inputStream) *inputStream = std::move(pair.input);
  if (outputStream) *outputStream = std::move(pair.output);
}

}  // namespace BoundPairAdditions
