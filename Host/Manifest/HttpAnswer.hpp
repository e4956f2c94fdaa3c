// The bytes of the answer the manifest server serves for a status, a body and extra header lines:
// a whole HTTP/1.1 response that says its length and closes the connection.
#pragma once

#include <string>
#include <vector>

namespace nordlint::host {

std::string HttpAnswer(int status, const std::string& body, const std::vector<std::string>& headers);

} // namespace nordlint::host
