/*
 * Builds host strings from UTF-8 bytes, given as a C string or with a length.
 */
#include "HostOps/Utf8Text.hpp"

namespace nordlint {

GS::UniString FromUtf8(const char* text) {
    return GS::UniString(text != nullptr ? text : "", GS::CC_UTF8);
}

GS::UniString FromUtf8(const GS::ByteString& text) {
    return GS::UniString(text.data(), text.size(), GS::CC_UTF8);
}

} // namespace nordlint
