// The Windows bundle's Czech instructions name the version they come with; the version is written
// once (Resources/AddOnVersion.hpp), so the note is held to it here rather than edited by hand
// in a release that forgets it.
#include "Resources/AddOnVersion.hpp"
#include "tests/support/ReadFile.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>

namespace {

// Characters, not bytes: the title has Czech letters and a dash, its underline only '='.
std::size_t CodePoints(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

TEST(PackageNote, TitleNamesTheAddOnsVersion) {
    std::string text;
    ASSERT_TRUE(nordlint::testing::ReadDisk(NORDLINT_SOURCE_DIR "/packaging/CTIMNE.txt", text));
    std::istringstream note(text);
    std::string title, underline;
    ASSERT_TRUE(std::getline(note, title) && std::getline(note, underline));
    EXPECT_NE(title.find(std::string("tolvo. Nordlint ") + nordlint::AddOnVersion + " – "), std::string::npos)
        << title;
    EXPECT_EQ(underline, std::string(CodePoints(title), '=')) << "the underline fits the title";
}

} // namespace
