// Another add-on made with the same kit: it exports the two table functions, but the resource
// note in its image holds a blob that promises three resources and carries none.
#include "APIKit/ApiKit.hpp"

std::int32_t ReportAddOnInfo(apikit::EnvironmentInfo&) {
    return 2;
}
std::int32_t DeclareInterface() {
    return 0;
}
std::int32_t StartUp() {
    return 0;
}
std::int32_t ShutDown() {
    return 0;
}

__asm__(".pushsection .note.nordlint.res,\"a\",%note\n"
        "\t.balign 4\n"
        "\t.long 6\n"
        "\t.long 12\n"
        "\t.long 1\n"
        "\t.asciz \"NLRES\"\n"
        "\t.balign 4\n"
        "\t.ascii \"NLRB\"\n"
        "\t.short 1, 0\n"
        "\t.long 3\n"
        "\t.popsection\n");
