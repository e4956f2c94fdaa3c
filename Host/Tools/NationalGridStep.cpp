#include "Host/Tools/NationalGridStep.hpp"

#include "Geodesy/Datum.hpp"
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

std::filesystem::path GridFolder(const GeodesyOptions& options) {
    if (!options.gridFolder.empty()) {
        return PathOfText(options.gridFolder);
    }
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
    static std::mutex guard;
    static std::map<std::filesystem::path, std::unique_ptr<NationalGrids>> loaded;
    const std::lock_guard<std::mutex> lock(guard);
    const std::filesystem::path key = folder.lexically_normal();
    auto found = loaded.find(key);
    if (found != loaded.end()) {
        return found->second.get();
    }
    auto grids = std::make_unique<NationalGrids>();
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

void AddNote(GridNote& note, GridNote more) {
    note = static_cast<GridNote>(static_cast<unsigned>(note) | static_cast<unsigned>(more));
}

void ComputeWithGrids(const GeodesyOptions& options, double* first, double* second, double* a, double* b,
                      double* heights, GridNote* notes, int* helmert, std::size_t count) {
    const NationalGrids& grids = *options.nationalGrids;
    GeodesyOptions plain = options;
    plain.etrs89 = false; // the routes take its place
    const VerbRow& row = RowOf(options.verb);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<NationalRoute> routes(count);
    const auto convertHeights = [&](const double* etrs89Latitude, const double* etrs89Longitude,
                                    double sign) {
        for (std::size_t i = 0; heights != nullptr && i < count; ++i) {
            double undulation = 0.0;
            if (grids.QuasigeoidHeight(GeographicPoint{etrs89Latitude[i], etrs89Longitude[i]}, routes[i],
                                       undulation)) {
                heights[i] += sign * undulation;
            } else {
                heights[i] = nan;
                AddNote(notes[i], GridNote::NoQuasigeoid);
            }
        }
    };
    if (row.input == InputKind::Geographic) {
        std::vector<double> east(count), north(count);
        grids.ToSjtskGridBlock(first, second, heights, east.data(), north.data(), routes.data(), count);
        for (std::size_t i = 0; i < count; ++i) {
            notes[i] = GridNote::None;
            if (routes[i] == NationalRoute::None) {
                const GeographicPoint s = Etrs89ToSjtsk(first[i], second[i]);
                const GridPoint g = ProjectKrovak(s.latitude, s.longitude);
                east[i] = g.east;
                north[i] = g.north;
                notes[i] = GridNote::OffGrids;
                helmert[i] = HelmertCodeFor(first[i], second[i]);
            }
        }
        convertHeights(first, second, -1.0); // Bpv = ellipsoidal height − quasigeoid
        if (options.verb == GeodesyVerb::Krovak) {
            for (std::size_t i = 0; i < count; ++i) {
                a[i] = east[i];
                b[i] = north[i];
            }
            FromEastNorth(options, a, b, count);
            return;
        }
        UnprojectKrovakBlock(east.data(), north.data(), first, second, count);
        row.compute(plain, first, second, heights, a, b, count);
        return;
    }
    // The way back from the grid point, EAST NORTH (other axis orders turned). The Bpv height stands for the
    // height above the Bessel ellipsoid that the Helmert takes: S-JTSK's ellipsoid lies close to
    // the quasigeoid here, and a few metres make a tenth of a millimetre. Without heights the point
    // is taken on the ellipsoid.
    ToEastNorth(options, first, second, count);
    std::vector<double> latitude(count), longitude(count);
    grids.ToEtrs89FromGridBlock(first, second, heights, latitude.data(), longitude.data(), routes.data(),
                                count);
    for (std::size_t i = 0; i < count; ++i) {
        notes[i] = GridNote::None;
        if (routes[i] == NationalRoute::None) {
            const GeographicPoint s = UnprojectKrovak(first[i], second[i]);
            const GeographicPoint e = SjtskToEtrs89(s.latitude, s.longitude);
            latitude[i] = e.latitude;
            longitude[i] = e.longitude;
            notes[i] = GridNote::OffGrids;
            helmert[i] = HelmertCodeFor(e.latitude, e.longitude);
        }
    }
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
                      double*, GridNote* notes, int*, std::size_t count) {
    RowOf(options.verb).compute(options, first, second, nullptr, a, b, count);
    for (std::size_t i = 0; i < count; ++i) {
        notes[i] = GridNote::None;
    }
}

#endif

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
