// A raster of nodes from a Geodetic TIFF Grid file: float32 samples, one band per quantity, with
// the node placement and interpolation its GeoTIFF and GDAL metadata name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace nordlint::host {

enum class GridInterpolation { Bilinear, Biquadratic };

class GeoGrid {
public:
    // Reads the file through the host's file reader. False, with `error` saying why, for a file that
    // cannot be read or is no grid of float samples with its georeference.
    bool Load(const std::filesystem::path& path, std::string& error);
    // The same from the file's bytes; `name` is for the messages.
    bool LoadBytes(const std::string& bytes, const std::string& name, std::string& error);

    // The bands' values at (x, y) (longitude and latitude in degrees, or easting and northing), by
    // the grid's interpolation; false outside the nodes or where a node used has no data.
    bool Sample(double x, double y, double* values) const;

    std::size_t Bands() const { return bands; }
    std::size_t Columns() const { return columns; }
    std::size_t Rows() const { return rows; }
    // The first node (the north-west one) and the spacing, in the grid's own units.
    double FirstX() const { return x0; }
    double FirstY() const { return y0; }
    double StepX() const { return dx; }
    double StepY() const { return dy; }
    GridInterpolation Interpolation() const { return interpolation; }

private:
    std::size_t columns = 0, rows = 0, bands = 0;
    double x0 = 0.0, y0 = 0.0, dx = 0.0, dy = 0.0;
    double inverseDx = 0.0, inverseDy = 0.0; // multiplied by rather than divided by, per sample
    GridInterpolation interpolation = GridInterpolation::Bilinear;
    bool hasNoData = false;
    float noData = 0.0f;
    std::vector<float> values; // rows from the north, each node's bands together; NaN where no data
};

} // namespace nordlint::host
