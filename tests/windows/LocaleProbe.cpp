// Prints 1.5 in the locale named by the first argument ("" for the environment's), so a test can
// show that the locale a Windows program gets in the test's prefix writes a decimal comma.
#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2 || std::setlocale(LC_ALL, argv[1]) == nullptr)
        return 2;
    std::printf("%.1f %s\n", 1.5, std::setlocale(LC_NUMERIC, nullptr));
    return 0;
}
