/*
 * Writes the warnings for points far outside the S-JTSK area and keeps count of them. Check is
 * called for each point in line order: it names the first kNamed and from then on records just the
 * first and last line of the others. Summarise reports those once the input has ended, so it must
 * come after the last Check.
 */
#include "Host/Tools/AreaWarning.hpp"

#include "Host/System/NumberText.hpp"

#include <ostream>

namespace nordlint::host::cli {
namespace {

std::string AreaText() {
    return "far outside the area of S-JTSK (" + FormatTrimmed(kAreaSouth, 2) + "-" +
           FormatTrimmed(kAreaNorth, 2) + " N, " + FormatTrimmed(kAreaWest, 2) + "-" +
           FormatTrimmed(kAreaEast, 2) + " E)";
}

} // namespace

void AreaWarnings::Check(long long line, const std::string& prefix, double latitude, double longitude,
                         std::ostream& err) {
    if (!FarOutsideArea(latitude, longitude)) {
        return;
    }
    if (++count > kNamed) {
        // Zero stands for no unnamed line yet, so the sixth far point sets both ends of the range
        // and later ones move its last line alone.
        firstUnnamed = firstUnnamed == 0 ? line : firstUnnamed;
        lastUnnamed = line;
        return;
    }
    const std::string where = line > 0 ? "line " + std::to_string(line) + ": " : prefix + ": ";
    // One piece, so that an unbuffered stream writes it in one go.
    err << where + "warning: " +
               (input == InputKind::Geographic
                    ? "latitude " + FormatTrimmed(latitude, 6) + " longitude " + FormatTrimmed(longitude, 6) +
                          " lies " + AreaText() + "; computed all the same" +
                          (FarOutsideArea(longitude, latitude) ? "" : ": latitude and longitude swapped?") +
                          "\n"
                    : "the grid point is at " + FormatTrimmed(latitude, 4) + " N " +
                          FormatTrimmed(longitude, 4) + " E, " + AreaText() +
                          "; computed all the same: another axis order (--axes)?\n");
}

void AreaWarnings::Summarise(std::ostream& err) const {
    // With 8 far points and kNamed at 5, this reports 3 more.
    if (count > kNamed) {
        err << "warning: " + std::to_string(count - kNamed) + " more points " + AreaText() + ", lines " +
                   std::to_string(firstUnnamed) + " to " + std::to_string(lastUnnamed) + "\n";
    }
}

} // namespace nordlint::host::cli
