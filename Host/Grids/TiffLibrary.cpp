/*
 * Loads libtiff at run time and hands the grid reader a table of its functions. The first OpenTiff
 * call does the work, and its answer, table or null, is kept for the rest of the process.
 * OpenTiffAs therefore has an effect only before that call, the one moment the name is read.
 */
#include "Host/Grids/TiffLibrary.hpp"

#include <mutex>

#include <dlfcn.h>

namespace nordlint::host {
namespace {

std::string& Name() {
    static std::string* name = new std::string(NORDLINT_TIFF_LIBRARY); // never destroyed
    return *name;
}

// The pointer takes the type of the table's member, which comes from tiffio.h; dlsym itself checks
// only the name.
template <typename Call> bool Find(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(::dlsym(library, name));
    return call != nullptr;
}

} // namespace

std::string TiffLibraryName() {
    return Name();
}

void OpenTiffAs(const std::string& library) {
    Name() = library;
}

const TiffLibrary* OpenTiff() {
    // A local static is initialised once, and threads arriving meanwhile wait for it.
    static const TiffLibrary* opened = []() -> const TiffLibrary* {
        // Kept open for the process, as the grids read through it are.
        void* library = ::dlopen(Name().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return nullptr;
        }
        static TiffLibrary calls;
        TiffLibrary& t = calls;
        const bool found = Find(library, "TIFFClientOpen", t.ClientOpen) &&
                           Find(library, "TIFFClose", t.Close) && Find(library, "TIFFGetField", t.GetField) &&
                           Find(library, "TIFFGetFieldDefaulted", t.GetFieldDefaulted) &&
                           Find(library, "TIFFIsTiled", t.IsTiled) &&
                           Find(library, "TIFFTileSize", t.TileSize) &&
                           Find(library, "TIFFComputeTile", t.ComputeTile) &&
                           Find(library, "TIFFReadEncodedTile", t.ReadEncodedTile) &&
                           Find(library, "TIFFComputeStrip", t.ComputeStrip) &&
                           Find(library, "TIFFReadEncodedStrip", t.ReadEncodedStrip) &&
                           Find(library, "TIFFMergeFieldInfo", t.MergeFieldInfo) &&
                           Find(library, "TIFFSetTagExtender", t.SetTagExtender) &&
                           Find(library, "TIFFSetWarningHandler", t.SetWarningHandler) &&
                           Find(library, "TIFFSetErrorHandler", t.SetErrorHandler);
        // The search stops at the first missing function, and null keeps the half-filled table
        // from callers.
        return found ? &t : nullptr;
    }();
    return opened;
}

} // namespace nordlint::host
