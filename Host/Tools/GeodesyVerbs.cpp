/*
 * Holds the tables that define the geodesy verbs, their options and the axis orders, with the
 * functions that look things up in them. An option's row names the verbs that accept it and a Take
 * function, which records the choice in GeodesyOptions and returns an empty string, or returns the
 * text of what it would have accepted. Verb and axis rows are found by using the enum's value as
 * an index, so their order is part of their meaning. The row ranges let other code walk the tables
 * without knowing their sizes.
 */
#include "Host/Tools/GeodesyVerbs.hpp"

#include "Geodesy/Datum.hpp"
#include "Host/Tools/VerbComputation.hpp"

#include <charconv>
#include <iterator>

namespace nordlint::host {
namespace cli {
namespace {

// Decimals of the answers: a tenth of a millimetre in metres, about that in degrees.
constexpr int kMetreDecimals = 3;
// One step of the last decimal, 0.0001 degree, is 0.36 seconds of arc.
constexpr int kConvergenceDecimals = 4;
// A degree of latitude is about 111 km, so one step of the ninth decimal is about 0.1 mm on the
// ground.
constexpr int kDegreeDecimals = 9;
// One step of the ninth decimal changes a distance of 1 km by a thousandth of a millimetre.
constexpr int kScaleDecimals = 9;

// In the order of GeodesyVerb.
const VerbRow kVerbRows[] = {
    {GeodesyVerb::Convergence, "convergence", InputKind::Geographic, 1, kConvergenceDecimals,
     ComputeConvergence,
     "S-JTSK grid convergence in degrees (4 decimals), 'nan' outside the accepted area (47.7-51.1 N, "
     "12.0-22.6 E); positive: true north lies clockwise from grid north (PROJ's meridian convergence is its "
     "negative)"},
    {GeodesyVerb::Krovak, "krovak", InputKind::Geographic, 2, kMetreDecimals, ComputeKrovak,
     "S-JTSK grid coordinates EAST NORTH (-Y -X, EPSG:5514) in metres (3 decimals)"},
    {GeodesyVerb::KrovakInverse, "krovak-inverse", InputKind::Grid, 2, kDegreeDecimals, ComputeKrovakInverse,
     "the way back: LAT LON in degrees (9 decimals)"},
    {GeodesyVerb::Scale, "scale", InputKind::Geographic, 1, kScaleDecimals, ComputeScale,
     "the point scale factor of the S-JTSK grid (9 decimals): a short distance on the grid over the same "
     "distance on the Bessel ellipsoid (0.999903 at Prague), the same in every direction"},
};

// Shared by --from and --to, which set the same flag; the verb decides whether it concerns the
// input or the answer. The comparison is exact, so "ETRS89" in capitals is refused, and the
// returned text names the one accepted word.
std::string TakeEtrs89(GeodesyOptions& options, std::string_view argument) {
    if (argument != "etrs89") {
        return "etrs89";
    }
    options.etrs89 = true;
    return {};
}

// Named as EPSG names the systems; the classical order has no code of its own.
const AxisOrderRow kAxisOrderRows[] = {
    {AxisOrder::EastNorth, "EPSG:5514", {"EAST", "NORTH"}},
    {AxisOrder::WestingSouthing, "YX", {"Y", "X"}},
    {AxisOrder::SouthingWesting, "EPSG:5513", {"X", "Y"}},
};

// Folds only the ASCII letters, so the result does not depend on the locale: "epsg:5514" equals
// "EPSG:5514", while other bytes must match exactly. The length test comes first and keeps the
// index inside both texts.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Looks for the order by name and collects the names passed on the way. Without a match the loop
// has seen every row, so the text returned lists them all: "EPSG:5514, YX or EPSG:5513".
std::string TakeAxes(GeodesyOptions& options, std::string_view argument) {
    std::string names;
    for (const AxisOrderRow& row : kAxisOrderRows) {
        if (SameLetters(argument, row.name)) {
            options.axes = row.order;
            return {};
        }
        // The last row is recognised by its address, which works only while the loop variable is a
        // reference into the table and not a copy.
        names += (names.empty()                                            ? ""
                  : &row == &kAxisOrderRows[std::size(kAxisOrderRows) - 1] ? " or "
                                                                           : ", ") +
                 std::string(row.name);
    }
    return names;
}

// An EPSG code of the datum table, "EPSG:" before it or not. It implies the datum option.
std::string TakeVia(GeodesyOptions& options, std::string_view argument) {
    // The prefix is matched in capitals only. A text shorter than five characters is no problem,
    // as substr then gives what there is.
    if (argument.substr(0, 5) == "EPSG:") {
        argument.remove_prefix(5);
    }
    int code = 0;
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), code);
    // The number must take up the whole text: for "1622x" reading stops at the x, `end` falls
    // short and the index becomes -1. An empty text, a leading space or plus sign and a number too
    // large for int are refused the same way.
    const int index = error == std::errc() && end == argument.data() + argument.size() && !argument.empty()
                          ? FindDatumTransformation(code)
                          : -1;
    if (index < 0) {
        // The codes are listed from the datum table itself, so the message follows when a
        // transformation is added there.
        std::string codes;
        for (std::size_t k = 0; k < DatumTransformationCount(); ++k) {
            codes += (k == 0 ? "" : ", ") + std::to_string(DatumTransformations()[k].epsgCode);
        }
        return "the EPSG code of a transformation between ETRS89 and S-JTSK (" + codes + ")";
    }
    // What is kept is the index found by FindDatumTransformation, not the EPSG code.
    options.via = index;
    options.etrs89 = true;
    return {};
}

// Writes the same field as TakeAxes, so when both options are given the one taken last holds.
std::string TakeYx(GeodesyOptions& options, std::string_view) {
    options.axes = AxisOrder::WestingSouthing;
    return {};
}

// A plain switch: its row has a null argument, and the unnamed parameter is there only to give it
// the signature the table needs. The other switches below work alike.
std::string TakeDms(GeodesyOptions& options, std::string_view) {
    options.dms = true;
    return {};
}

// Whether this goes together with the datum options is left to OptionConflict, as a later option
// may still set etrs89.
std::string TakeCombined(GeodesyOptions& options, std::string_view) {
    options.combined = true;
    return {};
}

std::string TakeNumbered(GeodesyOptions& options, std::string_view) {
    options.numbered = true;
    return {};
}

std::string TakeCsv(GeodesyOptions& options, std::string_view) {
    options.csv = true;
    return {};
}

#if NORDLINT_HAVE_GRIDS
// Only notes the wish; the grids are opened by StartGrids, once all options are read and found
// free of conflicts.
std::string TakeGrids(GeodesyOptions& options, std::string_view) {
    options.grids = true;
    return {};
}

std::string TakeHeights(GeodesyOptions& options, std::string_view) {
    options.heights = true;
    return {};
}

// Refuses only an empty name and does not look at the folder itself. The text is copied because
// the argument is a view, while the options may outlive what it points to.
std::string TakeGridFolder(GeodesyOptions& options, std::string_view argument) {
    if (argument.empty()) {
        return "a folder";
    }
    options.gridFolder = std::string(argument);
    return {};
}
#endif

// The verbs that read or write grid coordinates.
constexpr VerbSet kGridVerbs = VerbBit(GeodesyVerb::Krovak) | VerbBit(GeodesyVerb::KrovakInverse);
// These are the verbs whose rows have Geographic input. A new one must be added here as well, or
// --from will not be offered for it.
constexpr VerbSet kForwardVerbs =
    VerbBit(GeodesyVerb::Convergence) | VerbBit(GeodesyVerb::Krovak) | VerbBit(GeodesyVerb::Scale);

// The datum options name the side that is not S-JTSK: the input of the forward verbs, the answer of
// the way back.
const OptionRow kOptionRows[] = {
    {"--from", kForwardVerbs, "etrs89", false, TakeEtrs89,
     "the input is ETRS89 (as GNSS gives it), turned into S-JTSK first by the transformation PROJ takes "
     "there without grid files (EPSG:4829 over Slovakia's area, EPSG:1622 over the rest of Czechia; "
     "0.5 m and 1 m); LAT LON are otherwise S-JTSK's own, on the Bessel ellipsoid (EPSG:4156), and GNSS "
     "coordinates given as they are land 80-175 m off; the convergence is then the ETRS89 meridian's"},
    {"--to", VerbBit(GeodesyVerb::KrovakInverse), "etrs89", false, TakeEtrs89,
     "the answer is ETRS89, by the transformation of the area it lies in"},
    {"--via", kAllVerbs, "CODE", false, TakeVia,
     "ETRS89 as --from or --to etrs89, through the transformation of this EPSG code for every point "
     "(1622, 4827, 4829; docs/cli.md lists them)"},
    {"--dms", VerbBit(GeodesyVerb::KrovakInverse), nullptr, false, TakeDms,
     "the answer in degrees, minutes and seconds with hemisphere letters, 50°04'31.80000\"N "
     "14°26'16.08000\"E"},
    {"--combined", VerbBit(GeodesyVerb::Scale), nullptr, false, TakeCombined,
     "the combined factor: the scale factor times R/(R + H), H the ellipsoidal height in metres (the field "
     "after LAT LON, above the Bessel ellipsoid), R the Gaussian mean radius of the Bessel ellipsoid at the "
     "point"},
    {"--axes", kGridVerbs, "ORDER", false, TakeAxes,
     "the order of the grid coordinates: EPSG:5514 (EAST NORTH, that is -Y -X: the default), YX (Y X, "
     "positive "
     "westing then southing: the classical Czech order) or EPSG:5513 (X Y, positive southing then westing, "
     "as "
     "cs2cs gives EPSG:5513)"},
    {"--yx", kGridVerbs, nullptr, false, TakeYx, "the same as --axes YX"},
    {"--csv", kAllVerbs, nullptr, true, TakeCsv,
     "fields are separated by ';' when the line has one, otherwise by ','; quoted fields are read, the "
     "answer "
     "uses the line's separator, and a first line without numbers (a header row) passes through"},
    {"--numbered", kAllVerbs, nullptr, true, TakeNumbered,
     "each line starts with a point number, kept in front of the answer"},
#if NORDLINT_HAVE_GRIDS
    {"--grids", kAllVerbs, nullptr, false, TakeGrids,
     "with --from/--to etrs89: the national routes over the survey offices' grids (a few cm; the Czech "
     "route wherever the Czech table has data, else the Slovak JTSK03 route), the Helmert elsewhere with a "
     "note"},
    {"--heights", VerbBit(GeodesyVerb::Krovak) | VerbBit(GeodesyVerb::KrovakInverse), nullptr, true,
     TakeHeights,
     "with --grids: the field after the coordinates is a height, ETRS89 ellipsoidal in and Baltic 1957 "
     "normal (Bpv) out for krovak, the other way for krovak-inverse (CR-2005, DVRM05)"},
    {"--grid-folder", kAllVerbs, "FOLDER", false, TakeGridFolder,
     "where --grids finds the grid files (default: $NORDLINT_GRIDS, else ../share/nordlint/grids beside "
     "the program)"},
#endif
};

} // namespace

const VerbRow* VerbRows::begin() const {
    return std::begin(kVerbRows);
}
const VerbRow* VerbRows::end() const {
    return std::end(kVerbRows);
}
// The number of rows depends on the build: the three grid options are in the table only when
// NORDLINT_HAVE_GRIDS is set.
const OptionRow* OptionRows::begin() const {
    return std::begin(kOptionRows);
}
const OptionRow* OptionRows::end() const {
    return std::end(kOptionRows);
}

const AxisOrderRow* AxisOrderRows::begin() const {
    return std::begin(kAxisOrderRows);
}
const AxisOrderRow* AxisOrderRows::end() const {
    return std::end(kAxisOrderRows);
}

const VerbRow& RowOf(GeodesyVerb verb) {
    return kVerbRows[static_cast<std::size_t>(verb)]; // in the order of GeodesyVerb, which a test holds
}

// For a geographic verb the axis order has no say here, since with krovak it arranges the answer
// and not the operands. For krovak-inverse, SouthingWesting gives X and Y.
OperandNames Operands(const GeodesyOptions& options) {
    if (RowOf(options.verb).input == InputKind::Geographic) {
        return {"LAT", "LON"};
    }
    return kAxisOrderRows[static_cast<std::size_t>(options.axes)].operands; // rows in the enum's order
}

// Gives "--via CODE" for an option with an argument and "--yx" for one without. The null test is
// needed because a null pointer must not be appended to a string.
std::string OptionUsage(const OptionRow& row) {
    return row.argument == nullptr ? row.name : std::string(row.name) + ' ' + row.argument;
}

// Names come in table order, whatever order the set was built in: kGridVerbs gives "krovak,
// krovak-inverse". An empty set gives an empty text.
std::string VerbList(VerbSet verbs) {
    std::string list;
    for (const VerbRow& row : kVerbRows) {
        if ((verbs & VerbBit(row.verb)) != 0) {
            list += (list.empty() ? "" : ", ") + std::string(row.name);
        }
    }
    return list;
}

// Must run after all options are read, so that their order on the command line does not matter. As
// --via sets etrs89 too, it is refused with --combined just like --from. An empty result means no
// conflict.
std::string OptionConflict(const GeodesyOptions& options) {
    if (options.combined && options.etrs89) {
        return "--combined takes the height above the Bessel ellipsoid of S-JTSK, which an ETRS89 height "
               "(--from "
               "etrs89) is not";
    }
    return {};
}

} // namespace cli

// The name must match exactly, capitals included. When it is not found, `verb` is left as it was,
// so a caller may use it only after true.
bool FindGeodesyVerb(std::string_view name, GeodesyVerb& verb) {
    for (const cli::VerbRow& row : cli::kVerbRows) {
        if (name == row.name) {
            verb = row.verb;
            return true;
        }
    }
    return false;
}

} // namespace nordlint::host
