// windows_open_recorder ADDRESS: registered as the test prefix's program for https addresses,
// in place of a browser. It appends the address the shell gave it, as it got it, to the file
// NORDLINT_OPENED_LOG names (the environment of whoever called the shell).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* log = std::getenv("NORDLINT_OPENED_LOG");
    if (argc != 2 || log == nullptr || *log == '\0') {
        std::fprintf(stderr, "usage: NORDLINT_OPENED_LOG=FILE windows_open_recorder ADDRESS\n");
        return 2;
    }
    std::FILE* file = std::fopen(log, "ab");
    if (file == nullptr)
        return 1;
    const bool written = std::fprintf(file, "%s\n", argv[1]) > 0;
    return std::fclose(file) == 0 && written ? 0 : 1;
}
