// The resource source as the resource compiler reads it: the add-on's own resources come out
// exactly as written, and every malformed line is refused with its line number.
#include "Resources/Compiler/BlobWriter.hpp"
#include "tests/module/ModulePaths.hpp"
#include "Resources/Compiler/ResourceSource.hpp"

#include "RS/RS.hpp"
#include "Resources/ModuleId.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using rescomp::ParsedSource;

bool ReadDisk(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

rescomp::FileReader InMemory(std::map<std::string, std::string> files) {
    return [files](const std::string& path, std::string& bytes) {
        auto it = files.find(path);
        if (it == files.end())
            return false;
        bytes = it->second;
        return true;
    };
}

std::string Item(GSResModule module, GSResID id, std::int32_t index) {
    GS::UniString text;
    if (!RSGetIndString_ParamAdapter(&text, id, index, module, 0, __FILE__, __LINE__))
        return "<missing>";
    GS::ByteString utf8 = text.ToCStr(GS::CC_UTF8);
    return std::string(utf8.data(), utf8.size());
}

TEST(ResourceSource, TheAddOnsResourcesComeOutAsWritten) {
    const std::string dir = nordlint::testing::SourceDir() + "/Resources";
    std::string text;
    ASSERT_TRUE(ReadDisk(dir + "/Nordlint.res.txt", text)) << dir;
    ParsedSource parsed;
    std::string error;
    ASSERT_TRUE(rescomp::ParseResourceSource(text, "Nordlint.res.txt", dir, ReadDisk, parsed, error))
        << error;
    EXPECT_EQ(parsed.inputs, std::vector<std::string>{dir + "/ModuleId.hpp"});

    std::string blob = rescomp::WriteResourceBlob(parsed.resources);
    GSResModule module = RSInitModuleFromBlob(blob.data(), blob.size());
    ASSERT_NE(module, InvalidResModule);
    EXPECT_EQ(Item(module, 32000, 1), "tolvo. Nordlint");
    EXPECT_EQ(Item(module, 32000, 2),
              "Přepíná sever projektu mezi kartografickým (svislá osa S-JTSK) a skutečným (pro slunce) podle "
              "meridiánové konvergence v místě projektu.");
    EXPECT_EQ(Item(module, 32500, 1), "Použít skutečný sever^ES^EE^EI^E3^ED^EW^EL");
    EXPECT_EQ(Item(module, 32501, 1), "Nastavení severu (tolvo.)^ES^EE^EI^E3^ED^EW^EL^10001");
    EXPECT_EQ(Item(module, 18000, 1), "INT");
    std::uint32_t developer = 0, addOn = 0;
    ASSERT_TRUE(RSGetModuleId(32500, module, developer, addOn));
    EXPECT_EQ(developer, NordlintDeveloperId);
    EXPECT_EQ(addOn, NordlintAddOnId);
    RSRemoveModuleImageCache(module);
}

TEST(ResourceSource, ReadsEscapesHeadersAndFiles) {
    const std::string source = "# comment\n"
                               "STR# -5\r\n"
                               "  1 \"a \\\"quoted\\\" \\\\ word\"\n"
                               "  2 \"line\\nbreak\\ttab\"\n"
                               "\n"
                               "MDID 1 header \"ids.hpp\"\n"
                               "FILE PNGI 10001 \"icons/n.png\"\n";
    auto read = InMemory({{"res/ids.hpp", "constexpr std::uint32_t NordlintDeveloperId = 0xABCDEF01u;\n"
                                          "constexpr std::uint32_t NordlintAddOnId = 42;\n"},
                          {"res/icons/n.png", std::string("\x89PNG\0", 5)}});
    ParsedSource parsed;
    std::string error;
    ASSERT_TRUE(rescomp::ParseResourceSource(source, "t.res.txt", "res", read, parsed, error)) << error;
    ASSERT_EQ(parsed.resources.size(), 3u);
    EXPECT_EQ(parsed.resources[0].type, rsformat::StringListType);
    EXPECT_EQ(parsed.resources[0].id, -5);
    EXPECT_EQ(parsed.resources[0].bytes,
              rescomp::EncodeStringList({"a \"quoted\" \\ word", "line\nbreak\ttab"}));
    EXPECT_EQ(parsed.resources[1].bytes, rescomp::EncodeModuleId(0xABCDEF01u, 42));
    EXPECT_EQ(parsed.resources[2].type, rsformat::TypeCode('P', 'N', 'G', 'I'));
    EXPECT_EQ(parsed.resources[2].bytes, std::string("\x89PNG\0", 5));
    EXPECT_EQ(parsed.inputs, (std::vector<std::string>{"res/ids.hpp", "res/icons/n.png"}));
}

struct BadSource {
    const char* name;
    const char* text;
    const char* error;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadSource& c, std::ostream* os) {
    *os << c.name;
}

class BadSources : public ::testing::TestWithParam<BadSource> {};

TEST_P(BadSources, AreRefusedAtTheirLine) {
    auto read = InMemory(
        {{"res/half.hpp", "constexpr std::uint32_t NordlintDeveloperId = 1;\n"}, {"res/f.bin", "bytes"}});
    ParsedSource parsed;
    std::string error;
    EXPECT_FALSE(rescomp::ParseResourceSource(GetParam().text, "t.res.txt", "res", read, parsed, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSources,
    ::testing::Values(
        BadSource{"ItemOutsideAList", "  1 \"x\"\n", "t.res.txt:1: a string item outside a STR# resource"},
        BadSource{"ItemOutOfOrder", "STR# 1\n  2 \"x\"\n", "t.res.txt:2: expected item number 1"},
        BadSource{"ListWithoutItems", "STR# 1\nSTR# 2\n  1 \"x\"\n", "t.res.txt:1: STR# 1 has no items"},
        BadSource{"IdOutOfRange", "STR# 40000\n", "t.res.txt:1: '40000' is not a resource id"},
        BadSource{"DefinedTwice", "STR# 1\n  1 \"x\"\nSTR# 1\n  1 \"y\"\n",
                  "t.res.txt:3: STR# 1 is defined twice (first at line 1)"},
        BadSource{"Unterminated", "STR# 1\n  1 \"open\n", "t.res.txt:2: unterminated string"},
        BadSource{"UnknownEscape", "STR# 1\n  1 \"a\\qb\"\n", "t.res.txt:2: unknown escape \\q"},
        BadSource{"BadUtf8", "STR# 1\n  1 \"\xC3\x28\"\n", "t.res.txt:2: the text is not clean UTF-8"},
        BadSource{"RawControlCharacter", "STR# 1\n  1 \"a\x01\"\n",
                  "t.res.txt:2: the text is not clean UTF-8"},
        BadSource{"UnquotedText", "STR# 1\n  1 text\n", "t.res.txt:2: expected: N \"TEXT\""},
        BadSource{"MissingHeader", "MDID 1 header \"none.hpp\"\n", "t.res.txt:1: cannot read 'res/none.hpp'"},
        BadSource{"HeaderWithoutAddOnId", "MDID 1 header \"half.hpp\"\n", "NordlintAddOnId"},
        BadSource{"StringListFromAFile", "FILE STR# 5 \"f.bin\"\n", "has a form of its own"},
        BadSource{"ShortType", "FILE PNG 5 \"f.bin\"\n", "'PNG' is not a four-character type"},
        BadSource{"UnknownKind", "ICON 5\n", "t.res.txt:1: unknown resource kind 'ICON'"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
