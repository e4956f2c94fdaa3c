// Numbers in the stored records and in messages that keep a decimal point. Nothing here looks at
// the process locale: a host running in a comma locale must still store and read "7.8206".
#pragma once

#include "GS/Allocator.hpp"

#include <cstdint>

namespace nordlint {

// printf's "%.*f" as the "C" locale prints it, whole however long, except that a value that
// prints as zero never carries a minus sign ("-0.00" is written "0.00").
void AppendFixed(GS::ByteString& text, double value, int decimals);
GS::ByteString FixedText(double value, int decimals);

// One field of a scanf conversion at p, by the rules the C library's "%d" and "%lf" read with in
// the "C" locale: white space skipped first, then the longest run that can begin a number of the
// kind. p is left after what the conversion took; false when it took nothing (p is then of no use).
//
// "%d": an optional sign and decimal digits; a value beyond the 64-bit range is clamped as
// strtol clamps it, and the 32 bits an int keeps of it are stored.
bool ScanIntField(const char*& p, const char* end, std::int32_t& value);
// "%lf": what strtod reads (decimal, exponent, hex, "inf", "infinity", "nan"), collected the way
// the scanner collects it: an exponent mark or a sign without digits after it is taken from the
// input though the number ends before it ("1e " reads 1 and leaves the space).
bool ScanRealField(const char*& p, const char* end, double& value);

// The "C" locale's white space: space, tab, LF, VT, FF, CR.
bool IsCSpace(char c);
const char* SkipCSpace(const char* p, const char* end);

} // namespace nordlint
