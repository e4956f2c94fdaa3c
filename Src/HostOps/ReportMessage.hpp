// Lines in the host's report window, for every part of the add-on that has something to say.
// Each line starts with the add-on's name, "tolvo. Nordlint: ", which is added here.
#pragma once

#include "GS/Allocator.hpp"
#include "GS/UniString.hpp"

namespace nordlint {

// A line made beforehand, so that it can be said where nothing may throw: the host string form
// allocates nothing.
struct ReportLine {
    GS::UniString text; // with the add-on's name in front
};
ReportLine MakeReportLine(const GS::ByteString& textUtf8);

// `alert` asks the host to show the line to the user as well.
void ReportMessage(const ReportLine& line, bool alert);
void ReportMessage(const GS::ByteString& textUtf8, bool alert);
void ReportMessage(const char* textUtf8, bool alert);

} // namespace nordlint
