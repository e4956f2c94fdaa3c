// Lines in the host's report window, for every part of the add-on that has something to say.
#pragma once

#include "GS/Allocator.hpp"
#include "GS/UniString.hpp"

namespace nordlint {

// `alert` asks the host to show the line to the user as well. The host string form allocates
// nothing, so a text made beforehand can be said where nothing may throw.
void ReportMessage(const GS::UniString& text, bool alert);
void ReportMessage(const GS::ByteString& textUtf8, bool alert);
void ReportMessage(const char* textUtf8, bool alert);

} // namespace nordlint
