// The national routes and heights in the verbs (--grids, --heights): the grid files found and read
// once, and the step that takes a block of points through them in place of the Helmert. Notes go to
// standard error for the first lines, then as a count, as the datum's warnings do.
#pragma once

#include "Host/Tools/GeodesyVerbs.hpp"

#include <cstddef>
#include <filesystem>
#include <string>

namespace nordlint::host::cli {

// The environment variable that names another grid folder, and the default folder, relative to
// the program's own.
constexpr char kGridFolderVariable[] = "NORDLINT_GRIDS";
constexpr char kGridFolderBesideProgram[] = "../share/nordlint/grids";

// Where --grids looks: --grid-folder, else $NORDLINT_GRIDS, else the folder beside the program.
std::filesystem::path GridFolder(const GeodesyOptions& options);

// Once the options are read: checks that --grids and --heights go with the ETRS89 option and
// reads the grids into `options.nationalGrids` (each folder's once per process). False with a
// message: `usage` tells a wrong combination from grids that could not be read.
bool StartGrids(GeodesyOptions& options, std::string& message, bool& usage);

// What the step did to each point, for the per-line notes: none, or either or both of these.
enum class GridNote : unsigned char { None = 0, OffGrids = 1, NoQuasigeoid = 2, OffGridsNoQuasigeoid = 3 };

// The verb's computation with the routes (options.nationalGrids set): for the forward verbs the
// ETRS89 input goes to S-JTSK by the routes before the verb computes, for the way back its answer
// goes to ETRS89 after; a point off both routes takes the Helmert as without --grids (and its note
// in `outside`, as the verbs' computations give it). `heights` (with --heights) are converted in
// place. `notes` gets each point's note, and `helmert` the EPSG code of the Helmert a point off the
// grids took. The convergence is the ETRS89 meridian's, as without --grids: the site and the point
// a step north of it both go through the route.
void ComputeWithGrids(const GeodesyOptions& options, double* first, double* second, double* a, double* b,
                      double* heights, GridNote* notes, int* helmert, unsigned char* outside,
                      std::size_t count);

// The note's text for a line ("" for None).
std::string GridNoteText(GridNote note, int helmert);

} // namespace nordlint::host::cli
