// The line ends the batch finds a block of 64 bytes at a time: each LF and CR in order, wherever it
// falls against the blocks (a line longer than a block, one that ends right at a block's edge, a
// piece shorter than a block, ends back to back), exactly as a search byte by byte finds them.

#include "Host/Tools/LineEnds.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace nordlint::host::cli {
namespace {

std::vector<std::size_t> EndsByteByByte(const std::string& text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            ends.push_back(i);
        }
    }
    return ends;
}

std::vector<std::size_t> EndsFound(const std::string& text) {
    std::vector<std::size_t> ends;
    LineEnds lineEnds(text.data(), text.size());
    for (const char* from = text.data();;) {
        const char* const end = lineEnds.Next(from);
        if (end == nullptr) {
            break;
        }
        ends.push_back(static_cast<std::size_t>(end - text.data()));
        from = end + 1;
    }
    return ends;
}

TEST(LineEnds, AreFoundAsAByteByByteSearchFindsThem) {
    std::mt19937 random(64);
    // Line lengths around the block's: none, short, at its edge, past it, several blocks.
    const std::size_t lengths[] = {0, 1, 21, 62, 63, 64, 65, 127, 128, 129, 300};
    const char ends[] = {'\n', '\r'};
    for (int text = 0; text < 400; ++text) {
        std::string input;
        const int lines = static_cast<int>(random() % 12);
        for (int line = 0; line < lines; ++line) {
            input += std::string(lengths[random() % (sizeof lengths / sizeof lengths[0])], 'x');
            input += ends[random() % 2];
        }
        input += std::string(random() % 70, 'y'); // a last line without its end, or none
        ASSERT_EQ(EndsFound(input), EndsByteByByte(input))
            << "text " << text << " of " << input.size() << " bytes";
    }
    EXPECT_TRUE(EndsFound("").empty());
}

} // namespace
} // namespace nordlint::host::cli
