// One HTTPS GET of the version manifest through WinINet.
#pragma once

#include "GS/Allocator.hpp"

namespace tolvo::update {

// Appends the body of the response to `body` (passed in empty), reading at most until it holds
// 2048 bytes or more. False when the address cannot be fetched or the status is not 200; a read
// that fails part-way keeps what came before it and is not a failure. Blocks for at most the
// two 5-second time-outs per wait.
bool fetchManifest(const char* url, GS::ByteString& body);

} // namespace tolvo::update
