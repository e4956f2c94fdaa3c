/*
 * Turns the texts of two coordinates into a signed point, or into the reason there is none.
 * ReadCoordinate reads one text, first as a decimal and, for geographic input alone, as an angle
 * with its hemisphere letter. ReadPoint reads both texts, settles their common decimal mark, order
 * and signs, then checks the range. OutsideMessage words the refusal from the number ReadPoint
 * kept.
 */
#include "Host/Tools/PointText.hpp"

#include "Host/Tools/AngleText.hpp"
#include "Host/Tools/InputText.hpp"
#include "Host/Tools/NumberReading.hpp"

#include <cmath>
#include <utility>

namespace nordlint::host::cli {
namespace {

bool IsLatitudeLetter(char h) {
    return h == 'N' || h == 'S';
}

bool IsLongitudeLetter(char h) {
    return h == 'E' || h == 'W';
}

} // namespace

bool ReadCoordinate(std::string_view text, InputKind input, Coordinate& c) {
    c = Coordinate{};
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        if (ReadDecimal(text, c.value)) {
            c.decimalMark = text.find('.') != std::string_view::npos ? '.' : 0;
            return true;
        }
    } else if (text.find('.') == std::string_view::npos &&
               text.find(',', comma + 1) == std::string_view::npos) {
        // ReadDecimal takes a comma for no decimal mark, so a copy with a point is read: "50,25"
        // goes in as "50.25".
        std::string withPoint(text);
        withPoint[comma] = '.';
        if (ReadDecimal(withPoint, c.value)) {
            c.decimalMark = ',';
            return true;
        }
    }
    if (input != InputKind::Geographic) {
        return false;
    }
    // The angle must use up the whole text; a rest after it makes the coordinate malformed.
    AngleText angle;
    if (text.empty() || ScanAngle(text, angle) != text.size()) {
        return false;
    }
    c.value = angle.degrees;
    c.hemisphere = angle.hemisphere;
    c.decimalMark = angle.decimalMark;
    return true;
}

PointText ReadPoint(InputKind input, std::string_view firstText, std::string_view secondText) {
    PointText p;
    Coordinate a, b;
    if (!ReadCoordinate(firstText, input, a) || !ReadCoordinate(secondText, input, b)) {
        return p;
    }
    if (a.decimalMark != 0 && b.decimalMark != 0 && a.decimalMark != b.decimalMark) {
        return p;
    }
    p.decimalMark = a.decimalMark == ',' || b.decimalMark == ',' ? ',' : '.';
    // The texts are swapped with the values, so that `outside` quotes the right one. One letter
    // alone never swaps: 14°E with an unlettered second number stays Malformed.
    if (IsLongitudeLetter(a.hemisphere) && IsLatitudeLetter(b.hemisphere)) {
        std::swap(a, b);
        std::swap(firstText, secondText);
    }
    if ((a.hemisphere != 0 && !IsLatitudeLetter(a.hemisphere)) ||
        (b.hemisphere != 0 && !IsLongitudeLetter(b.hemisphere))) {
        return p;
    }
    p.first = a.hemisphere == 'S' ? -a.value : a.value;
    p.second = b.hemisphere == 'W' ? -b.value : b.value;
    if (input == InputKind::Grid) {
        // The negated comparisons below also refuse a NaN.
        p.kind = PointText::Kind::Point; // any finite grid point has its latitude and longitude
    } else if (!(std::abs(p.first) <= 90.0)) {
        p.kind = PointText::Kind::LatitudeOutside;
        p.outside = firstText;
    } else if (!(std::abs(p.second) <= 180.0)) {
        p.kind = PointText::Kind::LongitudeOutside;
        p.outside = secondText;
    } else {
        p.kind = PointText::Kind::Point;
    }
    return p;
}

std::string OutsideMessage(const PointText& p) {
    return std::string(p.kind == PointText::Kind::LatitudeOutside ? "latitude outside -90..90"
                                                                  : "longitude outside -180..180") +
           ", got " + QuoteInput(p.outside);
}

} // namespace nordlint::host::cli
