/*
 * Runs a geodesy verb over a block of points through the national grid routes, with a Helmert
 * transformation for points that no route covers. StartGrids comes first: it checks the options
 * and loads the grids that ComputeWithGrids dereferences. ETRS89 points go to S-JTSK grid
 * coordinates and on to the verb's answer; grid points go the other way. The route found for each
 * point ties the steps together: it selects the points for the Helmert, then the quasigeoid for
 * the height. Without NORDLINT_HAVE_GRIDS the verb's plain computation runs instead.
 */
#include "Host/Tools/NationalGridStep.hpp"

#include "Geodesy/Datum.hpp"
#include "Geodesy/Degrees.hpp"
#include "Geodesy/GridConvergence.hpp"
#include "Geodesy/KrovakBlock.hpp"
#include "Host/System/FilePath.hpp"
#include "Host/System/Process.hpp"
#include "Host/Tools/VerbComputation.hpp"

#if NORDLINT_HAVE_GRIDS
#include "Host/Grids/NationalRoutes.hpp"
#endif

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace nordlint::host::cli {

// The option wins over the environment variable, which wins over the folder beside the program.
std::filesystem::path GridFolder(const GeodesyOptions& options) {
    if (!options.gridFolder.empty()) {
        return PathOfText(options.gridFolder);
    }
    // A variable that is set but empty counts as not set.
    if (const char* named = std::getenv(kGridFolderVariable); named != nullptr && *named != '\0') {
        return PathOfText(named);
    }
    return ProgramPath().parent_path() / kGridFolderBesideProgram;
}

#if NORDLINT_HAVE_GRIDS

namespace {

// The grids are read once per folder and kept for the process: they are read-only, and a test or
// a long run asks for them many times.
const NationalGrids* LoadOnce(const std::filesystem::path& folder, std::string& error) {
    // The lock is held through the load too, so two threads asking for one folder cannot both read
    // it.
    static std::mutex guard;
    static std::map<std::filesystem::path, std::unique_ptr<NationalGrids>> loaded;
    const std::lock_guard<std::mutex> lock(guard);
    // Spellings such as "grids/./a" and "grids/a" share one entry. The path is normalised as text
    // only, so a relative and an absolute path to the same folder are still loaded separately.
    const std::filesystem::path key = folder.lexically_normal();
    auto found = loaded.find(key);
    if (found != loaded.end()) {
        return found->second.get();
    }
    auto grids = std::make_unique<NationalGrids>();
    // A failed load is not kept, so a later call for the same folder tries again.
    if (!grids->Load(key, error)) {
        return nullptr;
    }
    return loaded.emplace(key, std::move(grids)).first->second.get();
}

int HelmertCodeFor(double etrs89Latitude, double etrs89Longitude) {
    const DatumChoice choice = ChooseDatumTransformation(etrs89Latitude, etrs89Longitude);
    return DatumTransformations()[choice.index].epsgCode;
}

} // namespace

// On a false return `usage` tells the two failures apart: true when the options do not go
// together, false when the grids could not be read. `message` is set in both cases.
bool StartGrids(GeodesyOptions& options, std::string& message, bool& usage) {
    usage = true;
    if (options.heights && !options.grids) {
        message = "--heights goes with --grids";
        return false;
    }
    if (!options.grids) {
        if (!options.gridFolder.empty()) {
            message = "--grid-folder goes with --grids";
            return false;
        }
        return true;
    }
    // The routes run between ETRS89 and S-JTSK, so the option must name ETRS89 on the side the
    // verb leaves open: the target for grid input, the source for geographic input.
    if (!options.etrs89) {
        message = std::string("--grids goes with ") +
                  (RowOf(options.verb).input == InputKind::Grid ? "--to etrs89" : "--from etrs89");
        return false;
    }
    usage = false;
    std::string error;
    options.nationalGrids = LoadOnce(GridFolder(options), error);
    if (options.nationalGrids == nullptr) {
        message = "cannot read the national grids: " + error + " (--grid-folder or $" + kGridFolderVariable +
                  " names another folder)";
        return false;
    }
    return true;
}

// The notes are bits, so adding NoQuasigeoid to a point already marked OffGrids keeps both.
void AddNote(GridNote& note, GridNote more) {
    note = static_cast<GridNote>(static_cast<unsigned>(note) | static_cast<unsigned>(more));
}

// The points of `routes` None (for the way back given as the grid's EAST NORTH), gathered, through the
// Helmert the verb takes without --grids (the options' --via or each point's own), their notes set.
void ByHelmert(const GeodesyOptions& options, bool toSjtsk, const NationalRoute* routes,
               const double* latitude, const double* longitude, double* outLatitude, double* outLongitude,
               GridNote* notes, int* helmert, unsigned char* outside, std::size_t count) {
    // `off` remembers where each gathered point came from: with None at points 1 and 4 it holds
    // {1, 4}, and results 0 and 1 go back to those places. The other points' outputs are left
    // untouched.
    std::vector<std::size_t> off;
    std::vector<double> lat, lon;
    for (std::size_t i = 0; i < count; ++i) {
        if (routes[i] == NationalRoute::None) {
            off.push_back(i);
            lat.push_back(latitude[i]);
            lon.push_back(longitude[i]);
        }
    }
    const std::size_t m = off.size();
    if (m == 0) {
        return;
    }
    if (!toSjtsk) {
        // The way back is given the grid's EAST NORTH: their S-JTSK points first.
        const std::vector<double> east(lat), north(lon);
        UnprojectKrovakBlock(east.data(), north.data(), lat.data(), lon.data(), m);
    }
    std::vector<double> outLat(m), outLon(m);
    std::vector<unsigned char> flags(m, 0);
    if (toSjtsk) {
        Etrs89ToSjtskBlock(lat.data(), lon.data(), outLat.data(), outLon.data(), flags.data(), m,
                           options.via);
    } else {
        SjtskToEtrs89Block(lat.data(), lon.data(), outLat.data(), outLon.data(), flags.data(), m,
                           options.via);
    }
    for (std::size_t k = 0; k < m; ++k) {
        const std::size_t i = off[k];
        outLatitude[i] = outLat[k];
        outLongitude[i] = outLon[k];
        outside[i] = flags[k];
        // This assigns rather than adds, so it must run before the height conversion, whose
        // NoQuasigeoid note it would otherwise erase.
        notes[i] = GridNote::OffGrids;
        // The Helmert is looked up by the point's ETRS89 position, which is the input on the way
        // to S-JTSK and the result on the way back.
        const GeographicPoint etrs89 =
            toSjtsk ? GeographicPoint{latitude[i], longitude[i]} : GeographicPoint{outLat[k], outLon[k]};
        helmert[i] = options.via >= 0 ? DatumTransformations()[options.via].epsgCode
                                      : HelmertCodeFor(etrs89.latitude, etrs89.longitude);
    }
}

// Works partly in place: `heights` is converted where it stands, and `first` and `second` may be
// overwritten, so a caller that still needs the input must keep a copy. `heights` may be null.
// `helmert` is set only for points noted OffGrids.
void ComputeWithGrids(const GeodesyOptions& options, double* first, double* second, double* a, double* b,
                      double* heights, GridNote* notes, int* helmert, unsigned char* outside,
                      std::size_t count) {
    const NationalGrids& grids = *options.nationalGrids;
    // The copy is for row.compute, which is handed points already in S-JTSK and must not shift
    // them from ETRS89 again.
    GeodesyOptions plain = options;
    plain.etrs89 = false; // the routes take its place
    const VerbRow& row = RowOf(options.verb);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<NationalRoute> routes(count);
    // Takes the flags of auxiliary computations, so that `outside` keeps those of the points
    // themselves.
    std::vector<unsigned char> unused(count);
    // ByHelmert writes only the points without a route, so the rest need their clear values from
    // here.
    for (std::size_t i = 0; i < count; ++i) {
        notes[i] = GridNote::None;
        outside[i] = 0;
    }
    // Reads `routes`, so it can run only after the block call that fills them. The sign gives the
    // direction: with a quasigeoid height of 44 m, an ellipsoidal 300 becomes 256 with -1, and 256
    // becomes 300 with +1.
    const auto convertHeights = [&](const double* etrs89Latitude, const double* etrs89Longitude,
                                    double sign) {
        for (std::size_t i = 0; heights != nullptr && i < count; ++i) {
            double undulation = 0.0;
            if (grids.QuasigeoidHeight(GeographicPoint{etrs89Latitude[i], etrs89Longitude[i]}, routes[i],
                                       undulation)) {
                heights[i] += sign * undulation;
            } else {
                // A height left unconverted would look like a valid answer in the wrong system, so
                // it becomes nan and the point gets a note.
                heights[i] = nan;
                AddNote(notes[i], GridNote::NoQuasigeoid);
            }
        }
    };
    // ETRS89 points to S-JTSK grid points by the routes, the Helmert where none covers them.
    const auto toGrid = [&](const double* latitude, const double* longitude, const double* h, double* east,
                            double* north, NationalRoute* pointRoutes, GridNote* pointNotes, int* codes,
                            unsigned char* flags) {
        grids.ToSjtskGridBlock(latitude, longitude, h, east, north, pointRoutes, count);
        // The Helmert's points land in `east` and `north` as latitudes and longitudes, projected then.
        ByHelmert(options, true, pointRoutes, latitude, longitude, east, north, pointNotes, codes, flags,
                  count);
        // Points with a route already hold metres here; projecting them as well would read those
        // metres as degrees.
        for (std::size_t i = 0; i < count; ++i) {
            if (pointRoutes[i] == NationalRoute::None) {
                const GridPoint g = ProjectKrovak(east[i], north[i]);
                east[i] = g.east;
                north[i] = g.north;
            }
        }
    };
    if (row.input == InputKind::Geographic) {
        std::vector<double> east(count), north(count);
        // The heights go in while still ellipsoidal, before the next step turns them into Bpv
        // heights.
        toGrid(first, second, heights, east.data(), north.data(), routes.data(), notes, helmert, outside);
        convertHeights(first, second, -1.0); // Bpv = ellipsoidal height − quasigeoid
        if (options.verb == GeodesyVerb::Krovak) {
            for (std::size_t i = 0; i < count; ++i) {
                a[i] = east[i];
                b[i] = north[i];
            }
            // The routes give EAST NORTH; the axis order is applied last. An east of -700000 and
            // north of -1050000 are Y 700000, X 1050000 in the classical order.
            FromEastNorth(options, a, b, count);
            return;
        }
        if (options.verb == GeodesyVerb::Convergence) {
            // The direction of the grid image of the step north in ETRS89, rounded as GridConvergence
            // rounds, inside its area (judged at the S-JTSK site).
            std::vector<double> stepped(count), stepEast(count), stepNorth(count), sLat(count), sLon(count);
            std::vector<NationalRoute> stepRoutes(count);
            std::vector<GridNote> stepNotes(count);
            std::vector<int> stepCodes(count);
            // Only the latitude moves; the step shares its longitude with the point, so the line
            // between the two images shows where ETRS89 north points in the grid.
            for (std::size_t i = 0; i < count; ++i) {
                stepped[i] = first[i] + kConvergenceStep;
            }
            // The step has its own routes, notes and codes, because writing to the shared ones
            // would replace what was found for the point itself.
            toGrid(stepped.data(), second, nullptr, stepEast.data(), stepNorth.data(), stepRoutes.data(),
                   stepNotes.data(), stepCodes.data(), unused.data());
            UnprojectKrovakBlock(east.data(), north.data(), sLat.data(), sLon.data(), count);
            for (std::size_t i = 0; i < count; ++i) {
                // A nan coordinate fails these comparisons, so it also ends as nan.
                const bool inside =
                    sLat[i] >= kConvergenceMinLatitude && sLat[i] <= kConvergenceMaxLatitude &&
                    sLon[i] >= kConvergenceMinLongitude && sLon[i] <= kConvergenceMaxLongitude;
                // With the east difference first, atan2 measures from grid north towards east:
                // differences of 1 east and 1 north give 45 degrees, and a step straight along
                // grid north gives 0.
                a[i] = inside ? RoundConvergence(
                                    ToDegrees(std::atan2(stepEast[i] - east[i], stepNorth[i] - north[i])))
                              : nan;
            }
            return;
        }
        // The remaining verbs with geographic input compute from S-JTSK latitude and longitude, so
        // the grid points are unprojected over the input, carrying the routes' shifts with them.
        UnprojectKrovakBlock(east.data(), north.data(), first, second, count);
        row.compute(plain, first, second, heights, a, b, unused.data(), count);
        return;
    }
    // The way back from the grid point, EAST NORTH (other axis orders turned). The Bpv height stands
    // for the height above the Bessel ellipsoid that the Helmert takes: S-JTSK's ellipsoid lies close
    // to the quasigeoid here, and a few metres make a tenth of a millimetre. Without heights the
    // point is taken on the ellipsoid.
    ToEastNorth(options, first, second, count);
    std::vector<double> latitude(count), longitude(count);
    grids.ToEtrs89FromGridBlock(first, second, heights, latitude.data(), longitude.data(), routes.data(),
                                count);
    // This takes `first` and `second`, the grid coordinates, although its parameters are named as
    // latitudes and longitudes: it unprojects them itself on the way back.
    ByHelmert(options, false, routes.data(), first, second, latitude.data(), longitude.data(), notes, helmert,
              outside, count);
    // Comes last because the quasigeoid is looked up at the ETRS89 position, which for points off
    // the grids is known only after the Helmert.
    convertHeights(latitude.data(), longitude.data(), 1.0);
    for (std::size_t i = 0; i < count; ++i) {
        a[i] = latitude[i];
        b[i] = longitude[i];
    }
}

#else

bool StartGrids(GeodesyOptions&, std::string&, bool& usage) {
    usage = true;
    return true; // the options are not offered
}

void ComputeWithGrids(const GeodesyOptions& options, double* first, double* second, double* a, double* b,
                      double*, GridNote* notes, int*, unsigned char* outside, std::size_t count) {
    // Heights are not passed on and `helmert` stays unset, which GridNoteText allows, as it reads
    // the code only for OffGrids.
    RowOf(options.verb).compute(options, first, second, nullptr, a, b, outside, count);
    for (std::size_t i = 0; i < count; ++i) {
        notes[i] = GridNote::None;
    }
}

#endif

// Empty when the point has no note. With both bits and code 1623 it reads "note: off the national
// grids, taken by the Helmert transformation EPSG:1623; no quasigeoid covers the point, its height
// is nan".
std::string GridNoteText(GridNote note, int helmert) {
    const unsigned bits = static_cast<unsigned>(note);
    std::string text;
    if ((bits & static_cast<unsigned>(GridNote::OffGrids)) != 0) {
        text = "note: off the national grids, taken by the Helmert transformation EPSG:" +
               std::to_string(helmert);
    }
    if ((bits & static_cast<unsigned>(GridNote::NoQuasigeoid)) != 0) {
        text += (text.empty() ? "note: " : "; ") +
                std::string("no quasigeoid covers the point, its height is nan");
    }
    return text;
}

} // namespace nordlint::host::cli
