#include "Host/Tools/VerbComputation.hpp"

#include "Geodesy/Datum.hpp"
#include "Geodesy/KrovakBlock.hpp"
#include "Geodesy/KrovakScale.hpp"

#include <cstring>

namespace nordlint::host::cli {
namespace {

// ETRS89 input to S-JTSK's own latitude and longitude, in place, each point by the transformation
// the options name or its own (the datum block may not write over its input: `a` and `b`, the
// answer's room, hold the shifted points meanwhile).
void FromEtrs89(const GeodesyOptions& options, double* latitude, double* longitude, double* a, double* b,
                unsigned char* outside, std::size_t count) {
    std::memset(outside, 0, count);
    if (!options.etrs89) {
        return;
    }
    Etrs89ToSjtskBlock(latitude, longitude, a, b, outside, count, options.via);
    std::memcpy(latitude, a, count * sizeof(double));
    std::memcpy(longitude, b, count * sizeof(double));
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
                        double* convergence, double*, unsigned char* outside, std::size_t count) {
    std::memset(outside, 0, count);
    if (options.etrs89) {
        // The ETRS89 meridian's north, the one a GNSS position means.
        GridConvergenceFromEtrs89Block(latitude, longitude, convergence, outside, count, options.via);
        return;
    }
    GridConvergenceBlock(latitude, longitude, convergence, count);
}

void ComputeKrovak(const GeodesyOptions& options, double* latitude, double* longitude, const double*,
                   double* east, double* north, unsigned char* outside, std::size_t count) {
    FromEtrs89(options, latitude, longitude, east, north, outside, count);
    ProjectKrovakBlock(latitude, longitude, east, north, count);
    FromEastNorth(options, east, north, count);
}

void ComputeKrovakInverse(const GeodesyOptions& options, double* east, double* north, const double*,
                          double* latitude, double* longitude, unsigned char* outside, std::size_t count) {
    std::memset(outside, 0, count);
    ToEastNorth(options, east, north, count);
    UnprojectKrovakBlock(east, north, latitude, longitude, count);
    if (options.etrs89) {
        // The grid point's room, no longer needed, holds S-JTSK's latitude and longitude meanwhile.
        std::memcpy(east, latitude, count * sizeof(double));
        std::memcpy(north, longitude, count * sizeof(double));
        SjtskToEtrs89Block(east, north, latitude, longitude, outside, count, options.via);
    }
}

void ComputeScale(const GeodesyOptions& options, double* latitude, double* longitude, const double* height,
                  double* scale, double* unused, unsigned char* outside, std::size_t count) {
    FromEtrs89(options, latitude, longitude, scale, unused, outside, count);
    KrovakScaleFactorBlock(latitude, longitude, scale, count);
    if (options.combined) {
        // A distance measured at height H shrinks onto the ellipsoid by R/(R + H), then to the grid.
        for (std::size_t i = 0; i < count; ++i) {
            const double radius = BesselMeanRadius(latitude[i]);
            scale[i] *= radius / (radius + height[i]);
        }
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
