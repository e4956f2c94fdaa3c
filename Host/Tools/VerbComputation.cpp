#include "Host/Tools/VerbComputation.hpp"

#include "Geodesy/Datum.hpp"
#include "Geodesy/KrovakBlock.hpp"
#include "Geodesy/KrovakScale.hpp"

namespace nordlint::host::cli {
namespace {

// ETRS89 input to S-JTSK's own latitude and longitude, in place.
void FromEtrs89(const GeodesyOptions& options, double* latitude, double* longitude, std::size_t count) {
    if (!options.etrs89) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const GeographicPoint p = Etrs89ToSjtsk(latitude[i], longitude[i]);
        latitude[i] = p.latitude;
        longitude[i] = p.longitude;
    }
}

} // namespace

// The grid point as EAST NORTH from the order the options name, in place: Y X (westing,
// southing) are -EAST -NORTH, and X Y the same the other way round.
void ToEastNorth(const GeodesyOptions& options, double* first, double* second, std::size_t count) {
    if (options.axes == AxisOrder::EastNorth) {
        return;
    }
    const bool swap = options.axes == AxisOrder::SouthingWesting;
    for (std::size_t i = 0; i < count; ++i) {
        const double a = -first[i], b = -second[i];
        first[i] = swap ? b : a;
        second[i] = swap ? a : b;
    }
}

// The way back: EAST NORTH to the order the options name. The same steps undo themselves.
void FromEastNorth(const GeodesyOptions& options, double* east, double* north, std::size_t count) {
    ToEastNorth(options, east, north, count);
}

void ComputeConvergence(const GeodesyOptions& options, double* latitude, double* longitude, const double*,
                        double* convergence, double*, std::size_t count) {
    FromEtrs89(options, latitude, longitude, count);
    GridConvergenceBlock(latitude, longitude, convergence, count);
}

void ComputeKrovak(const GeodesyOptions& options, double* latitude, double* longitude, const double*,
                   double* east, double* north, std::size_t count) {
    FromEtrs89(options, latitude, longitude, count);
    ProjectKrovakBlock(latitude, longitude, east, north, count);
    FromEastNorth(options, east, north, count);
}

void ComputeKrovakInverse(const GeodesyOptions& options, double* east, double* north, const double*,
                          double* latitude, double* longitude, std::size_t count) {
    ToEastNorth(options, east, north, count);
    UnprojectKrovakBlock(east, north, latitude, longitude, count);
    if (options.etrs89) {
        for (std::size_t i = 0; i < count; ++i) {
            const GeographicPoint p = SjtskToEtrs89(latitude[i], longitude[i]);
            latitude[i] = p.latitude;
            longitude[i] = p.longitude;
        }
    }
}

void ComputeScale(const GeodesyOptions& options, double* latitude, double* longitude, const double* height,
                  double* scale, double*, std::size_t count) {
    FromEtrs89(options, latitude, longitude, count);
    for (std::size_t i = 0; i < count; ++i) {
        scale[i] = KrovakScaleFactor(latitude[i], longitude[i]);
    }
    if (options.combined) {
        // A distance measured at height H shrinks onto the ellipsoid by R/(R + H), then to the grid.
        for (std::size_t i = 0; i < count; ++i) {
            const double radius = BesselMeanRadius(latitude[i]);
            scale[i] *= radius / (radius + height[i]);
        }
    }
}

} // namespace nordlint::host::cli
