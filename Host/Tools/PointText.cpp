#include "Host/Tools/PointText.hpp"

#include "Host/Tools/InputText.hpp"
#include "Host/Tools/NumberReading.hpp"

#include <cmath>

namespace nordlint::host::cli {

PointText ReadPoint(InputKind input, std::string_view firstText, std::string_view secondText) {
    PointText p;
    if (!ReadDecimal(firstText, p.first) || !ReadDecimal(secondText, p.second)) {
        return p;
    }
    if (input == InputKind::Grid) {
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
