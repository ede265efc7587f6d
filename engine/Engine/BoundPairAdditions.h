#pragma once
// A bound stream pair: what is written to the output stream is read from the input stream, through
// a buffer of the given size (see platform/foundation/BoundStreams.h).

#include <cstddef>
#include <memory>

#include "platform/foundation/BoundStreams.h"

namespace BoundPairAdditions {

// Makes a pair and hands back each stream whose out-argument is given. At least one must be given;
// with none, nothing is made and a console line says so.
void createBoundInputStream(std::shared_ptr<platform::InputStream>* inputStream,
                            std::shared_ptr<platform::OutputStream>* outputStream, std::size_t bufferSize);

}  // namespace BoundPairAdditions
