#include "HostOps/ReportMessage.hpp"

#include "HostOps/HostOps.hpp"

namespace nordlint {

void ReportMessage(const GS::UniString& text, bool alert) {
    hostops::WriteReport(text, alert);
}

void ReportMessage(const GS::ByteString& textUtf8, bool alert) {
    ReportMessage(GS::UniString(textUtf8.data(), textUtf8.size(), GS::CC_UTF8), alert);
}

void ReportMessage(const char* textUtf8, bool alert) {
    ReportMessage(GS::UniString(textUtf8, GS::CC_UTF8), alert);
}

} // namespace nordlint
