// libtiff for the grid reader, opened when the first grid is read rather than when the host starts:
// most runs of the host read no grid, and libtiff with the libraries it loads in turn was a part of
// every run's start-up.
#pragma once

#include <tiffio.h>

#include <string>

namespace nordlint::host {

// The calls the reader makes, each libtiff's function of the same name without "TIFF".
struct TiffLibrary {
    decltype(&::TIFFClientOpen) ClientOpen;
    decltype(&::TIFFClose) Close;
    decltype(&::TIFFGetField) GetField;
    decltype(&::TIFFGetFieldDefaulted) GetFieldDefaulted;
    decltype(&::TIFFIsTiled) IsTiled;
    decltype(&::TIFFTileSize) TileSize;
    decltype(&::TIFFComputeTile) ComputeTile;
    decltype(&::TIFFReadEncodedTile) ReadEncodedTile;
    decltype(&::TIFFComputeStrip) ComputeStrip;
    decltype(&::TIFFReadEncodedStrip) ReadEncodedStrip;
    decltype(&::TIFFMergeFieldInfo) MergeFieldInfo;
    decltype(&::TIFFSetTagExtender) SetTagExtender;
    decltype(&::TIFFSetWarningHandler) SetWarningHandler;
    decltype(&::TIFFSetErrorHandler) SetErrorHandler;
};

// Opens libtiff, once for the process; later calls give the same answer. Null when it cannot be
// opened or lacks a call (no grid can be read then). Safe from any thread.
const TiffLibrary* OpenTiff();

// The name OpenTiff opens, by default the soname of the libtiff the build compiled against.
std::string TiffLibraryName();

// Makes OpenTiff open `library` instead, when called before it (a test's way to a libtiff that is
// not there).
void OpenTiffAs(const std::string& library);

} // namespace nordlint::host
