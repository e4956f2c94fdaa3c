// Latitudes and longitudes as surveyors write them: decimal degrees, or degrees, minutes and
// seconds (50°04'31.8"N, 50d04'31.8", 50:04:31.8), with a hemisphere letter N S E W or a sign, and a
// decimal point or a decimal comma; and the way back for an answer in degrees, minutes and seconds.
#pragma once

#include <cstddef>
#include <string_view>

namespace nordlint::host::cli {

// An angle read from text.
struct AngleText {
    double degrees = 0.0; // with its sign, before a hemisphere letter is applied
    char hemisphere = 0;  // 'N', 'S', 'E', 'W', or 0 when none was written
    char decimalMark = 0; // '.' or ',' when the text has a fraction, 0 when it has none
    bool marked = false;  // written with degree, minute or second marks or colons
};

// The angle at the start of `text`: gives the bytes it takes, 0 when none starts there. Blanks
// are taken inside it only after a mark (50° 04' 31.8" N); a decimal number without marks ends at
// the first blank, and takes a hemisphere letter only right behind it (50.0755N). Minutes and
// seconds lie below 60 and only the last part may have a fraction; no exponent, no sign with a letter.
std::size_t ScanAngle(std::string_view text, AngleText& angle);

// The compact form alone, D°M'S"H or DdM'S"H with an integer D and M, S with a point or a comma, a
// hemisphere letter right behind, read as ScanAngle reads it: its end in [at, end) (followed by
// the end or a blank), or nullptr for anything else. A shortcut for the usual line.
const char* ScanCompactDms(const char* at, const char* end, AngleText& angle);

// Decimals of the seconds in an answer: 0.00001" is 0.3 mm on the ground.
constexpr int kSecondDecimals = 5;

// Room for WriteDms, whatever the value.
constexpr std::size_t kDmsRoom = 400;

// `degrees` as 50°04'31.80000"N (latitude) or 14°26'16.08000"E (longitude), the seconds with
// `decimalMark`; "nan" for NaN. Gives the end.
char* WriteDms(char* p, double degrees, bool latitude, char decimalMark);

} // namespace nordlint::host::cli
