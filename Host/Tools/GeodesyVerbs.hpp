// The geodesy verbs and their options, each declared once, in one table each: a verb's name, what it
// reads, how its answer is written and computed, and its help; an option's name, the verbs it
// serves, its argument, its help line and what it sets. The option reader, --help and the test
// that holds docs/cli.md to the tables all read them, so nothing is offered that is not told of.
//
// Adding an option: a field in GeodesyOptions, a row in kOptionRows (GeodesyVerbs.cpp) with a
// function that takes it, its handling where the verbs read, compute or write, and its row in
// docs/cli.md. Adding a verb: a value of GeodesyVerb, a row in kVerbRows with its computation
// (VerbComputation.cpp), and its place in docs/cli.md.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nordlint::host {

enum class GeodesyVerb { Convergence, Krovak, KrovakInverse, Scale };

// False for a name that is not a geodesy verb.
bool FindGeodesyVerb(std::string_view name, GeodesyVerb& verb);

class NationalGrids;
// The order and signs of grid coordinates, each named as the EPSG code of its system has it.
enum class AxisOrder {
    EastNorth,       // EPSG:5514: EAST NORTH, -Y -X
    WestingSouthing, // the classical Czech Y X, both positive
    SouthingWesting, // EPSG:5513: X Y, both positive
};

// How a verb reads and writes, from its options.
struct GeodesyOptions {
    GeodesyVerb verb = GeodesyVerb::Krovak;
    bool etrs89 = false; // --from etrs89 or --to etrs89, as the verb has it
    int via = -1;        // --via: the index of the transformation in the datum table; -1 chosen per point
    AxisOrder axes = AxisOrder::EastNorth;
    bool numbered = false;
    bool csv = false;
    bool grids = false;     // --grids: the national routes where their grids cover a point
    bool heights = false;   // --heights: the field after the coordinates is a height, converted
    std::string gridFolder; // --grid-folder, empty for the default
    // The grids --grids reads, once its options are all known (StartGrids); null without it.
    const NationalGrids* nationalGrids = nullptr;
    bool dms = false;      // the answer's latitude and longitude in degrees, minutes and seconds
    bool combined = false; // the scale factor with the height's reduction to the ellipsoid
};

// Whether each point comes with a height: the field after its coordinates, which still passes
// through after the answer.
inline bool ReadsHeight(const GeodesyOptions& options) {
    return options.combined || options.heights;
}

namespace cli {

// What a verb's two input numbers are: a latitude and longitude in degrees, refused beyond ±90 and
// ±180, or a grid point in metres, any finite one.
enum class InputKind { Geographic, Grid };

// The verb's computation over a block of points, in place: (first, second) in, with each point's
// height when ReadsHeight (0 otherwise), the answer's numbers out (a verb with one number leaves `b`
// alone). The arrays do not overlap. `outside` gets a note for each point as the datum blocks give
// it (Geodesy/Datum.hpp): 0, or 1 + the index of the transformation taken for a point in none of
// their areas.
using Computation = void (*)(const GeodesyOptions& options, double* first, double* second,
                             const double* height, double* a, double* b, unsigned char* outside,
                             std::size_t count);

struct VerbRow {
    GeodesyVerb verb;
    const char* name;
    InputKind input;
    int answerNumbers; // 1 or 2, each in fixed notation
    int decimals;
    Computation compute;
    const char* help; // --help's note
};

// A set of verbs, one bit each.
using VerbSet = unsigned;
constexpr VerbSet VerbBit(GeodesyVerb verb) {
    return 1u << static_cast<unsigned>(verb);
}
constexpr VerbSet kAllVerbs = VerbBit(GeodesyVerb::Convergence) | VerbBit(GeodesyVerb::Krovak) |
                              VerbBit(GeodesyVerb::KrovakInverse) | VerbBit(GeodesyVerb::Scale);

// Takes an option into `options`, with its argument (empty for a switch). Gives "" when it took it,
// otherwise what the option takes, for the message ("--from takes etrs89, got ...").
using TakeOption = std::string (*)(GeodesyOptions& options, std::string_view argument);

struct OptionRow {
    const char* name;     // "--from"
    VerbSet verbs;        // the verbs that take it; for the others it is unknown
    const char* argument; // the word that follows it in --help and the docs ("etrs89"), nullptr for a switch
    bool linesOnly;       // only for lines on standard input, not for a point given as arguments
    TakeOption take;
    const char* help; // --help's note
};

// In --help's order.
struct VerbRows {
    const VerbRow* begin() const;
    const VerbRow* end() const;
};
struct OptionRows {
    const OptionRow* begin() const;
    const OptionRow* end() const;
};

const VerbRow& RowOf(GeodesyVerb verb);

// The names of a verb's two input numbers in messages and --help, as its options order them:
// "LAT" "LON", "EAST" "NORTH" or "Y" "X".
struct OperandNames {
    const char* first;
    const char* second;
};
OperandNames Operands(const GeodesyOptions& options);

// The axis orders by name ("EPSG:5514", "YX", "EPSG:5513"), in --help's order.
struct AxisOrderRow {
    AxisOrder order;
    const char* name;
    OperandNames operands;
};
struct AxisOrderRows {
    const AxisOrderRow* begin() const;
    const AxisOrderRow* end() const;
};

// The option as --help and the docs write it: "--from etrs89", "--csv".
std::string OptionUsage(const OptionRow& row);

// The verbs of `verbs`, as a list in words: "convergence, krovak".
std::string VerbList(VerbSet verbs);

// Why these options cannot go together, "" when they can.
std::string OptionConflict(const GeodesyOptions& options);

} // namespace cli
} // namespace nordlint::host
