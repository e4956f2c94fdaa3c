/*
 * Reads a GeoTIFF grid held in memory through libtiff and interpolates between its nodes. Loading
 * checks the sample type and size, works out where the first node lies, then copies strips or
 * tiles into one flat array, row by row with the bands of a node side by side. The functions in
 * the unnamed namespace serve libtiff from the byte string and teach it the extra tags; these
 * hooks are process-wide and must be in place before a file is opened. Sampling only reads the
 * loaded fields, and a failed parse leaves an empty grid that answers false.
 */
#include "Host/Grids/GeoGrid.hpp"

#include "Host/Grids/TiffLibrary.hpp"
#include "Host/System/FilePath.hpp"
#include "Host/System/WholeFile.hpp"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace nordlint::host {

namespace {

// The GeoTIFF tags (OGC GeoTIFF 1.1) and GDAL's two text tags, which libtiff does not know.
constexpr ttag_t kModelPixelScale = 33550;
constexpr ttag_t kModelTiepoint = 33922;
constexpr ttag_t kGeoKeyDirectory = 34735;
constexpr ttag_t kGdalMetadata = 42112;
constexpr ttag_t kGdalNoData = 42113;
// GeoTIFF's GTRasterTypeGeoKey and its value for a raster of points.
constexpr unsigned kRasterTypeKey = 1025;
constexpr unsigned kRasterPixelIsPoint = 2;

// The -1 counts mean a variable length. The last number before the name makes libtiff pass the
// count along: the numeric tags are therefore read with a 16-bit count and a pointer, the two text
// tags with a pointer alone.
const TIFFFieldInfo kGeoFields[] = {
    {kModelPixelScale, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScale")},
    {kModelTiepoint, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepoint")},
    {kGeoKeyDirectory, -1, -1, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeyDirectory")},
    {kGdalMetadata, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GDALMetadata")},
    {kGdalNoData, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GDALNoData")},
};

// Set once by InstallOnce, then called by AddGeoFields so that an extender registered earlier by
// other code in the process keeps working.
TIFFExtendProc previousExtender = nullptr;

// Called by libtiff for each TIFF it opens, before the directory is read, so the tags are already
// known when their values are met.
void AddGeoFields(TIFF* tiff) {
    OpenTiff()->MergeFieldInfo(tiff, kGeoFields, sizeof kGeoFields / sizeof kGeoFields[0]);
    if (previousExtender != nullptr)
        previousExtender(tiff);
}

// libtiff's messages go nowhere: a failure is reported by what the reading returns.
void Quiet(const char*, const char*, va_list) {}

// The registration must not run twice: a second call would get AddGeoFields back as the previous
// extender, and AddGeoFields would then call itself without end. The caller has to make sure first
// that OpenTiff() is not null.
void InstallOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        previousExtender = OpenTiff()->SetTagExtender(AddGeoFields);
        OpenTiff()->SetWarningHandler(Quiet);
        OpenTiff()->SetErrorHandler(Quiet);
    });
}

// The file's bytes, as libtiff's client procedures read them.
struct MemoryFile {
    // Not owned: the string has to outlive the TIFF handle that reads through it.
    const std::string* bytes;
    toff_t at = 0;
};

tsize_t ReadProc(thandle_t h, tdata_t data, tsize_t size) {
    MemoryFile& f = *static_cast<MemoryFile*>(h);
    // A position at or past the end leaves nothing to read, which also keeps the unsigned
    // subtraction from wrapping. A request running over the end is cut short, and libtiff sees the
    // smaller count.
    const toff_t left = f.at < f.bytes->size() ? f.bytes->size() - f.at : 0;
    const toff_t n = std::min<toff_t>(left, static_cast<toff_t>(size));
    std::memcpy(data, f.bytes->data() + f.at, n);
    f.at += n;
    return static_cast<tsize_t>(n);
}
tsize_t WriteProc(thandle_t, tdata_t, tsize_t) {
    return 0;
}
// The position is not checked against the size here; ReadProc answers zero bytes for one beyond
// the end.
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    MemoryFile& f = *static_cast<MemoryFile*>(h);
    const toff_t base = whence == SEEK_CUR ? f.at : whence == SEEK_END ? f.bytes->size() : 0;
    f.at = base + offset;
    return f.at;
}
// There is nothing to release, since the bytes belong to the caller of LoadBytes.
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t h) {
    return static_cast<MemoryFile*>(h)->bytes->size();
}
// Zero tells libtiff that the file cannot be mapped, so it goes through ReadProc.
int MapProc(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void UnmapProc(thandle_t, tdata_t, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* t) const { OpenTiff()->Close(t); }
};

// The text of GDAL's metadata item NAME (the first, whatever its sample), empty when absent.
std::string MetadataItem(const char* xml, const std::string& name) {
    if (xml == nullptr)
        return std::string();
    const std::string text(xml);
    // The closing quote is part of the key, so a longer name that merely starts the same does not
    // match.
    const std::string key = "name=\"" + name + "\"";
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return std::string();
    // Skipping to the end of the opening tag passes over attributes that follow the name. If it is
    // not found, the next search starts at npos and fails too, so one check afterwards covers
    // both.
    const std::size_t open = text.find('>', at);
    const std::size_t close = text.find('<', open);
    if (open == std::string::npos || close == std::string::npos)
        return std::string();
    return text.substr(open + 1, close - open - 1);
}

} // namespace

// When the file cannot be read, the grid loaded before stays as it was; once LoadBytes has been
// entered, a failure empties it.
bool GeoGrid::Load(const std::filesystem::path& path, std::string& error) {
    std::string bytes;
    FileProblem problem{};
    // The reader's own words: a folder, a pipe, a file too large for one read, and so on.
    if (!ReadWholeFile(path, bytes, problem, error))
        return false;
    return LoadBytes(bytes, TextOfPath(path), error);
}

bool GeoGrid::LoadBytes(const std::string& bytes, const std::string& name, std::string& error) {
    *this = GeoGrid{};
    // Fields are filled in while parsing goes on, so each failure resets the whole object;
    // otherwise a half-read grid could be sampled.
    const auto fail = [&](const std::string& why) {
        *this = GeoGrid{};
        error = name + ": " + why;
        return false;
    };
    const TiffLibrary* const library = OpenTiff();
    if (library == nullptr)
        return fail("cannot be read without libtiff (" + TiffLibraryName() + " does not open)");
    InstallOnce();
    // Declared before the TIFF handle and so destroyed after it: closing may still call the
    // procedures with this address.
    MemoryFile file{&bytes};
    // "m": no memory mapping, the procedures above are the only way in.
    std::unique_ptr<TIFF, TiffCloser> tiff(library->ClientOpen(
        name.c_str(), "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc, UnmapProc));
    if (!tiff)
        return fail("not a TIFF file");
    TIFF* t = tiff.get();
    // A missing width or height leaves the zero here and is turned down by the size check below.
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 1, bits = 0, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
    library->GetField(t, TIFFTAG_IMAGEWIDTH, &width);
    library->GetField(t, TIFFTAG_IMAGELENGTH, &height);
    library->GetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    library->GetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    library->GetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
    library->GetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    if (bits != 32 || format != SAMPLEFORMAT_IEEEFP)
        return fail("samples are not 32-bit floating point");
    // Three nodes each way are the least the biquadratic stencil needs, and Sample's clamping to 1
    // … columns − 2 relies on it. The upper limit is 2^28 samples, which is 1 GiB of floats.
    if (width < 3 || height < 3 || samples < 1 || samples > 8 ||
        std::uint64_t{width} * height * samples > (std::uint64_t{1} << 28))
        return fail("no grid of a usable size");

    std::uint16_t count = 0;
    double* scale = nullptr;
    double* tie = nullptr;
    std::uint16_t* keys = nullptr;
    if (!library->GetField(t, kModelPixelScale, &count, &scale) || count < 2)
        return fail("no GeoTIFF pixel scale");
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // spacings.
    if (!(scale[0] > 0.0) || !(scale[1] > 0.0) || !std::isfinite(scale[0]) || !std::isfinite(scale[1]))
        return fail("no usable GeoTIFF pixel scale");
    const double stepX = scale[0], stepY = scale[1];
    if (!library->GetField(t, kModelTiepoint, &count, &tie) || count < 6)
        return fail("no GeoTIFF tie point");
    // The tie point names the raster position (tie[0], tie[1]) of a model point; a raster of areas
    // names the corner of the first cell, half a spacing before its node.
    bool points = false;
    if (library->GetField(t, kGeoKeyDirectory, &count, &keys) && count >= 4) {
        // The first four shorts are the directory's header; after it come entries of four: key,
        // location, count, value. Location 0 means that the value stands in the entry itself.
        for (std::size_t k = 4; k + 3 < count; k += 4) {
            if (keys[k] == kRasterTypeKey && keys[k + 1] == 0)
                points = keys[k + 3] == kRasterPixelIsPoint;
        }
    }
    const double half = points ? 0.0 : 0.5;
    columns = width;
    rows = height;
    bands = samples;
    dx = stepX;
    dy = stepY;
    inverseDx = 1.0 / stepX;
    inverseDy = 1.0 / stepY;
    // With a tie point at raster (0, 0), model (12.0, 51.0) and a spacing of 0.1, a raster of
    // areas has its first node at (12.05, 50.95), a raster of points at (12.0, 51.0). Rows run
    // south, hence the opposite sign for y.
    x0 = tie[3] + (half - tie[0]) * stepX;
    y0 = tie[4] - (half - tie[1]) * stepY;
    if (!std::isfinite(x0) || !std::isfinite(y0))
        return fail("no usable GeoTIFF tie point");

    char* text = nullptr;
    const char* metadata = library->GetField(t, kGdalMetadata, &text) ? text : nullptr;
    const std::string method = MetadataItem(metadata, "interpolation_method");
    // Without the item the grid stays bilinear. An unknown method is refused, as sampling it
    // another way would give wrong values without a sign.
    if (method == "biquadratic")
        interpolation = GridInterpolation::Biquadratic;
    else if (!method.empty() && method != "bilinear")
        return fail("unknown interpolation \"" + method + "\"");
    if (library->GetField(t, kGdalNoData, &text) && text != nullptr) {
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        if (end != text) {
            hasNoData = true;
            // Narrowed to float like the samples, so that a decimal such as -88.8888 compares
            // equal to the stored value; as a double it would not.
            noData = static_cast<float>(v);
        }
    }

    values.assign(std::size_t{width} * height * samples, 0.0f);
    // With separate planes each piece holds one band, otherwise all the bands of its pixels
    // interleaved; either way the values end up interleaved in the array.
    const bool separate = planar == PLANARCONFIG_SEPARATE && samples > 1;
    const std::size_t perPixel = separate ? 1 : samples;
    // A piece (a strip or a tile) of `pieceWidth` × `pieceRows` pixels at (col, row) of one plane.
    const auto place = [&](const float* piece, std::size_t pieceWidth, std::size_t pieceRows, std::size_t col,
                           std::size_t row, std::size_t plane) {
        // Tiles at the right and bottom edges are padded to full size, and the bounds drop the
        // padding: with 300 columns and tiles of 256, the second tile gives only its first 44
        // columns.
        for (std::size_t j = 0; j < pieceRows && row + j < rows; ++j) {
            for (std::size_t i = 0; i < pieceWidth && col + i < columns; ++i) {
                for (std::size_t s = 0; s < perPixel; ++s) {
                    const std::size_t band = separate ? plane : s;
                    values[((row + j) * columns + col + i) * bands + band] =
                        piece[(j * pieceWidth + i) * perPixel + s];
                }
            }
        }
    };
    const std::size_t planes = separate ? samples : 1;
    if (library->IsTiled(t)) {
        std::uint32_t tileWidth = 0, tileRows = 0;
        library->GetField(t, TIFFTAG_TILEWIDTH, &tileWidth);
        library->GetField(t, TIFFTAG_TILELENGTH, &tileRows);
        // The size libtiff reports has to match the buffer computed here, since whole tiles are
        // decoded into it.
        const tmsize_t tileBytes = library->TileSize(t);
        if (tileWidth == 0 || tileRows == 0 ||
            tileBytes != static_cast<tmsize_t>(std::size_t{tileWidth} * tileRows * perPixel * 4))
            return fail("unexpected tile layout");
        std::vector<float> piece(std::size_t{tileWidth} * tileRows * perPixel);
        for (std::size_t plane = 0; plane < planes; ++plane) {
            for (std::uint32_t row = 0; row < height; row += tileRows) {
                for (std::uint32_t col = 0; col < width; col += tileWidth) {
                    const ttile_t tile = library->ComputeTile(t, col, row, 0, static_cast<tsample_t>(plane));
                    if (library->ReadEncodedTile(t, tile, piece.data(), tileBytes) != tileBytes)
                        return fail("a tile cannot be read");
                    place(piece.data(), tileWidth, tileRows, col, row, plane);
                }
            }
        }
    } else {
        std::uint32_t rowsPerStrip = height;
        library->GetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // The tag's default is the largest 32-bit number, meaning one strip for the whole image;
        // without the limit the buffer below would be sized from it.
        rowsPerStrip = std::min(rowsPerStrip, height);
        if (rowsPerStrip == 0)
            return fail("unexpected strip layout");
        std::vector<float> piece(std::size_t{width} * rowsPerStrip * perPixel);
        for (std::size_t plane = 0; plane < planes; ++plane) {
            for (std::uint32_t row = 0; row < height; row += rowsPerStrip) {
                const tstrip_t strip = library->ComputeStrip(t, row, static_cast<tsample_t>(plane));
                // The last strip may be shorter: 100 rows in strips of 32 leave 4 for the fourth.
                const std::uint32_t stripRows = std::min(rowsPerStrip, height - row);
                const tmsize_t want = static_cast<tmsize_t>(std::size_t{width} * stripRows * perPixel * 4);
                if (library->ReadEncodedStrip(t, strip, piece.data(), want) != want)
                    return fail("a strip cannot be read");
                place(piece.data(), width, stripRows, 0, row, plane);
            }
        }
    }
    // A node without data becomes NaN, so that an interpolation over it comes out NaN: one test of
    // the result instead of one per node.
    if (hasNoData) {
        for (float& v : values) {
            if (v == noData)
                v = std::numeric_limits<float>::quiet_NaN();
        }
    }
    return true;
}

// Turns the position into fractional column and row numbers, then interpolates each band. Outside
// the nodes `out` is left untouched; over a node without data all bands are still written, some of
// them NaN, and the result is false. `out` needs room for Bands() values.
bool GeoGrid::Sample(double x, double y, double* out) const {
    if (values.empty())
        return false; // no grid read
    const double fx = (x - x0) * inverseDx;
    const double fy = (y0 - y) * inverseDy;
    const double lastColumn = static_cast<double>(columns - 1), lastRow = static_cast<double>(rows - 1);
    if (!(fx >= 0.0 && fx <= lastColumn && fy >= 0.0 && fy <= lastRow))
        return false;                           // also NaN, and an empty grid
    const std::size_t stride = columns * bands; // one row of nodes, all bands
    bool usable = true;
    if (interpolation == GridInterpolation::Bilinear) {
        // On the last column the cell before it is used with u = 1, so the right-hand neighbour
        // always exists: with 10 columns, fx = 9 gives i = 8.
        const std::size_t i = std::min(static_cast<std::size_t>(fx), columns - 2);
        const std::size_t j = std::min(static_cast<std::size_t>(fy), rows - 2);
        const double u = fx - static_cast<double>(i), v = fy - static_cast<double>(j);
        const float* top = values.data() + j * stride + i * bands;
        const float* bottom = top + stride;
        for (std::size_t b = 0; b < bands; ++b) {
            out[b] = (1.0 - v) * ((1.0 - u) * top[b] + u * top[bands + b]) +
                     v * ((1.0 - u) * bottom[b] + u * bottom[bands + b]);
            // A NaN node spoils the result even where its weight is 0, because 0 times NaN is NaN.
            usable = usable && !std::isnan(out[b]);
        }
        return usable;
    }
    // Biquadratic: the quadratic through the 3 × 3 nodes around the nearest one (kept a node in
    // from the edge), in x on each row, then in y; Lagrange's weights for the nodes at −1, 0, +1.
    // fx and fy are not negative here: adding a half and truncating rounds to the nearest node.
    const std::size_t i = std::clamp<std::size_t>(static_cast<std::size_t>(fx + 0.5), 1, columns - 2);
    const std::size_t j = std::clamp<std::size_t>(static_cast<std::size_t>(fy + 0.5), 1, rows - 2);
    const double u = fx - static_cast<double>(i), v = fy - static_cast<double>(j);
    const double wu0 = u * (u - 1.0) / 2.0, wu1 = 1.0 - u * u, wu2 = u * (u + 1.0) / 2.0;
    const double wv[3] = {v * (v - 1.0) / 2.0, 1.0 - v * v, v * (v + 1.0) / 2.0};
    // The north-west node of the 3 × 3; each band starts at its own offset from it and moves down
    // one row of nodes at a time.
    const float* first = values.data() + (j - 1) * stride + (i - 1) * bands;
    for (std::size_t b = 0; b < bands; ++b) {
        const float* row = first + b;
        double sum = 0.0;
        for (std::size_t r = 0; r < 3; ++r, row += stride)
            sum += wv[r] * (wu0 * row[0] + wu1 * row[bands] + wu2 * row[2 * bands]);
        out[b] = sum;
        usable = usable && !std::isnan(sum);
    }
    return usable;
}

} // namespace nordlint::host
