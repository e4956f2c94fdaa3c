// The pages that describe the add-on quote its Czech texts ("Nastavení severu", the update
// dialog's title and buttons); each quoted text must be one the add-on has, in its resource source
// or in the file of Src/ that writes it, so a changed text cannot leave an old copy on a page.
// Pages of examples (docs/scenarios.md) quote scenario lines instead; the README's examples are
// played by ReadmeExampleTests.
#include "tests/support/ReadFile.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace nordlint::host::testing {
namespace {

using nordlint::testing::ReadDisk;

// Everything the add-on's texts are written in: the resource source and the files of Src/.
std::string AddOnTexts() {
    std::string all;
    std::string bytes;
    if (ReadDisk("Resources/Nordlint.res.txt", bytes)) // tests run from the source root
        all += bytes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("Src")) {
        const auto extension = entry.path().extension();
        if ((extension == ".cpp" || extension == ".hpp") && ReadDisk(entry.path().string(), bytes))
            all += bytes;
    }
    return all;
}

// The double-quoted texts of a page, on one line each, that hold a byte beyond ASCII.
std::vector<std::string> QuotedCzech(const std::string& page) {
    std::vector<std::string> quoted;
    for (std::size_t open = page.find('"'); open != std::string::npos;) {
        const std::size_t close = page.find_first_of("\"\n", open + 1);
        if (close == std::string::npos)
            break;
        if (page[close] == '\n') {
            open = page.find('"', close);
            continue;
        }
        const std::string text = page.substr(open + 1, close - open - 1);
        for (unsigned char c : text) {
            if (c >= 0x80) {
                quoted.push_back(text);
                break;
            }
        }
        open = page.find('"', close + 1);
    }
    return quoted;
}

class DescribingPage : public ::testing::TestWithParam<const char*> {};

TEST_P(DescribingPage, QuotesOnlyTextsTheAddOnHas) {
    std::string page;
    ASSERT_TRUE(ReadDisk(GetParam(), page)) << GetParam();
    const std::string texts = AddOnTexts();
    ASSERT_NE(texts.find("Nastavení severu"), std::string::npos) << "the resource source was not read";
    for (const std::string& text : QuotedCzech(page))
        EXPECT_NE(texts.find(text), std::string::npos) << "\"" << text << "\" is no text of the add-on";
}

INSTANTIATE_TEST_SUITE_P(Pages, DescribingPage,
                         ::testing::Values("README.md", "CONTRIBUTING.md", "docs/architecture.md",
                                           "docs/host-kit.md"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace nordlint::host::testing
