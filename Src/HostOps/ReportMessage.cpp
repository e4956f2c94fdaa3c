#include "HostOps/ReportMessage.hpp"

#include "HostOps/HostOps.hpp"
#include "HostOps/Utf8Text.hpp"

namespace nordlint {
namespace {

constexpr const char* kPrefix = "tolvo. Nordlint: ";

} // namespace

ReportLine MakeReportLine(const GS::ByteString& textUtf8) {
    return ReportLine{FromUtf8(GS::ByteString(kPrefix) + textUtf8)};
}

void ReportMessage(const ReportLine& line, bool alert) {
    // A report that does not reach the host has nowhere else to go: the host is the one that
    // tells the user anything.
    static_cast<void>(hostops::WriteReport(line.text, alert));
}

void ReportMessage(const GS::ByteString& textUtf8, bool alert) {
    ReportMessage(MakeReportLine(textUtf8), alert);
}

void ReportMessage(const char* textUtf8, bool alert) {
    // Null counts as empty text, so the line then holds the prefix alone.
    ReportMessage(GS::ByteString(textUtf8 != nullptr ? textUtf8 : ""), alert);
}

} // namespace nordlint
