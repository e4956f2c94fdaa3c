// The project file reader over arbitrary bytes: it must never crash, must say which line it
// refuses, and whatever it accepts must save to a file that loads again into a project that
// saves to the very same bytes: opening and saving a project changes nothing.
#include "Host/Core/Project.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    nordlint::host::Project project;
    std::string error;
    if (!nordlint::host::ReadProjectText(bytes, "p.nlproj", project, error)) {
        if (error.rfind("p.nlproj:", 0) != 0)
            Fail("a refusal does not name the file and line");
        return 0;
    }
    const std::string saved = nordlint::host::ProjectFileText(project);
    nordlint::host::Project again;
    if (!nordlint::host::ReadProjectText(saved, "p.nlproj", again, error))
        Fail("a saved project does not load");
    if (nordlint::host::ProjectFileText(again) != saved)
        Fail("load, save, load again: the bytes changed");
    return 0;
}
