// Every scenario example of the README and of the pages under docs/, played exactly as it is
// written there, in a fresh host with the built add-on started: a reader who copies one into a
// file gets a run that holds every expectation and in which no line is refused. A block is a
// scenario example when its first command is one of the runner's own (the rest are shell
// commands); it is named by the heading it stands under.
#include "tests/host/PaletteHost.hpp"
#include "tests/support/ReadFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace nordlint::host::testing {
namespace {

struct Example {
    std::string name; // the heading it stands under, as a test name
    std::string text;
};

void PrintTo(const Example& e, std::ostream* os) {
    *os << e.name;
}

std::set<std::string> CommandNames() {
    std::set<std::string> names;
    std::istringstream help(ScenarioRunner::HelpText());
    std::string line;
    while (std::getline(help, line))
        if (line.size() > 2 && line.compare(0, 2, "  ") == 0 &&
            std::islower(static_cast<unsigned char>(line[2])))
            names.insert(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

std::string FirstWord(const std::string& block) {
    std::istringstream in(block);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] == '#')
            continue;
        return line.substr(start, line.find(' ', start) - start);
    }
    return "";
}

std::string TestName(const std::string& heading) {
    std::string name;
    bool upper = true;
    for (char c : heading) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

// The README first, then the pages under docs/ in the order of their names.
std::vector<std::filesystem::path> DocumentFiles() {
    const std::filesystem::path root(NORDLINT_SOURCE_DIR);
    std::vector<std::filesystem::path> pages;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root / "docs", ec))
        if (entry.path().extension() == ".md")
            pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    pages.insert(pages.begin(), root / "README.md");
    return pages;
}

std::vector<Example> ReadmeExamples() {
    const std::set<std::string> commands = CommandNames();
    std::vector<Example> examples;
    for (const std::filesystem::path& file : DocumentFiles()) {
        std::string text;
        if (!nordlint::testing::ReadDisk(file.string(), text))
            return {};
        std::istringstream in(text);
        std::string line, heading = "Top", block;
        bool inBlock = false;
        while (std::getline(in, line)) {
            if (line.rfind("```", 0) == 0) {
                if (inBlock && commands.count(FirstWord(block)) != 0) {
                    std::string name = TestName(heading);
                    for (const Example& e : examples)
                        if (e.name == name)
                            name += "Again";
                    examples.push_back({name, block});
                }
                inBlock = !inBlock;
                block.clear();
            } else if (inBlock) {
                block += line + "\n";
            } else if (line.rfind("#", 0) == 0) {
                heading = line.substr(line.find_first_not_of('#'));
            }
        }
    }
    return examples;
}

class ReadmeExample : public PaletteHostTest, public ::testing::WithParamInterface<Example> {};

TEST_P(ReadmeExample, PlaysAsWritten) {
#if defined(_WIN32)
    // The Windows host has a manifest server only through a native one's service.
    if (GetParam().text.find("manifest ") != std::string::npos &&
        std::getenv("NORDLINT_MANIFEST_SERVICE") == nullptr)
        GTEST_SKIP() << "no manifest service (NORDLINT_MANIFEST_SERVICE) for this Windows host";
#endif
    EXPECT_EQ(Run(GetParam().text), 0) << out.str() << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str().find(": refused ("), std::string::npos) << "a line of the example is refused:\n"
                                                                << out.str();
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeExample, ::testing::ValuesIn(ReadmeExamples()),
                         [](const auto& info) { return info.param.name; });

// The examples above are found at all: pages without any, or ones the reader above misreads,
// would leave nothing to play.
TEST(ReadmeExamples, AreFound) {
    const std::vector<Example> examples = ReadmeExamples();
    ASSERT_FALSE(examples.empty());
    for (const Example& e : examples)
        EXPECT_FALSE(e.text.empty()) << e.name;
}

} // namespace
} // namespace nordlint::host::testing
