#include "Host/Tools/VerbComputation.hpp"

#include "Geodesy/Datum.hpp"
#include "Geodesy/KrovakBlock.hpp"

#include <cstring>
#include <vector>

namespace nordlint::host::cli {
namespace {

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

// ETRS89 input to S-JTSK's own latitude and longitude, in place (the datum block may not write over
// its input: `a` and `b`, the answer's room, hold the shifted points meanwhile).
void FromEtrs89(const GeodesyOptions& options, double* latitude, double* longitude, double* a, double* b,
                unsigned char* outside, std::size_t count) {
    Etrs89ToSjtskBlock(latitude, longitude, a, b, outside, count, options.via);
    std::memcpy(latitude, a, count * sizeof(double));
    std::memcpy(longitude, b, count * sizeof(double));
}

} // namespace

void ComputeConvergence(const GeodesyOptions& options, double* latitude, double* longitude,
                        double* convergence, double*, unsigned char* outside, std::size_t count) {
    std::memset(outside, 0, count);
    if (options.etrs89) {
        // The ETRS89 meridian's north, the one a GNSS position means.
        GridConvergenceFromEtrs89Block(latitude, longitude, convergence, outside, count, options.via);
        return;
    }
    GridConvergenceBlock(latitude, longitude, convergence, count);
}

void ComputeKrovak(const GeodesyOptions& options, double* latitude, double* longitude, double* east,
                   double* north, unsigned char* outside, std::size_t count) {
    std::memset(outside, 0, count);
    if (options.etrs89) {
        FromEtrs89(options, latitude, longitude, east, north, outside, count);
    }
    ProjectKrovakBlock(latitude, longitude, east, north, count);
    TurnAxes(options, east, north, count);
}

void ComputeKrovakInverse(const GeodesyOptions& options, double* east, double* north, double* latitude,
                          double* longitude, unsigned char* outside, std::size_t count) {
    std::memset(outside, 0, count);
    TurnAxes(options, east, north, count);
    UnprojectKrovakBlock(east, north, latitude, longitude, count);
    if (options.etrs89) {
        // The grid point's room, no longer needed, holds S-JTSK's latitude and longitude meanwhile.
        std::memcpy(east, latitude, count * sizeof(double));
        std::memcpy(north, longitude, count * sizeof(double));
        SjtskToEtrs89Block(east, north, latitude, longitude, outside, count, options.via);
    }
}

std::string OutsideAreasMessage(unsigned char outside) {
    const DatumTransformation* table = DatumTransformations();
    std::string areas;
    for (std::size_t k = 0; k < DatumTransformationCount(); ++k) {
        if (areas.find(table[k].areaName) == std::string::npos) {
            areas += (areas.empty() ? "" : ", ") + std::string(table[k].areaName);
        }
    }
    const DatumTransformation& taken = table[outside - 1];
    return "the ETRS89 position lies outside the areas of use of the transformations (" + areas +
           "); EPSG:" + std::to_string(taken.epsgCode) + " of the nearer area (" + taken.areaName +
           ") is used, its accuracy there unknown";
}

} // namespace nordlint::host::cli
