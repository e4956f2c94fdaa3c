/*
 * Joins a status line, fixed headers, the caller's header lines and the body into one string, with
 * Reason supplying the words after the status number.
 */
#include "Host/Manifest/HttpAnswer.hpp"

namespace nordlint::host {
namespace {

const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        // An unlisted status still gets a phrase: 418 gives "418 Status".
        return "Status";
    }
}

} // namespace

std::string HttpAnswer(int status, const std::string& body, const std::vector<std::string>& headers) {
    std::string r = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n" +
                    "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n";
    // Each entry is a whole "Name: value" line without its line break.
    for (const std::string& h : headers)
        r += h + "\r\n";
    return r + "Connection: close\r\n\r\n" + body;
}

} // namespace nordlint::host
