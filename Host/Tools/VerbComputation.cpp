#include "Host/Tools/VerbComputation.hpp"

#include "Geodesy/Datum.hpp"
#include "Geodesy/KrovakBlock.hpp"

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

// Y X (westing, southing) and EAST NORTH are each other's negatives, both ways.
void TurnAxes(const GeodesyOptions& options, double* first, double* second, std::size_t count) {
    if (!options.yx) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        first[i] = -first[i];
        second[i] = -second[i];
    }
}

} // namespace

void ComputeConvergence(const GeodesyOptions& options, double* latitude, double* longitude,
                        double* convergence, double*, std::size_t count) {
    FromEtrs89(options, latitude, longitude, count);
    GridConvergenceBlock(latitude, longitude, convergence, count);
}

void ComputeKrovak(const GeodesyOptions& options, double* latitude, double* longitude, double* east,
                   double* north, std::size_t count) {
    FromEtrs89(options, latitude, longitude, count);
    ProjectKrovakBlock(latitude, longitude, east, north, count);
    TurnAxes(options, east, north, count);
}

void ComputeKrovakInverse(const GeodesyOptions& options, double* east, double* north, double* latitude,
                          double* longitude, std::size_t count) {
    TurnAxes(options, east, north, count);
    UnprojectKrovakBlock(east, north, latitude, longitude, count);
    if (options.etrs89) {
        for (std::size_t i = 0; i < count; ++i) {
            const GeographicPoint p = SjtskToEtrs89(latitude[i], longitude[i]);
            latitude[i] = p.latitude;
            longitude[i] = p.longitude;
        }
    }
}

} // namespace nordlint::host::cli
