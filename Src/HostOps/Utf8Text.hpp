// The add-on's texts are UTF-8; the host's strings are made from them here.
#pragma once

#include "GS/Allocator.hpp"
#include "GS/UniString.hpp"

namespace nordlint {

GS::UniString FromUtf8(const char* text); // null: the empty string
GS::UniString FromUtf8(const GS::ByteString& text);

} // namespace nordlint
