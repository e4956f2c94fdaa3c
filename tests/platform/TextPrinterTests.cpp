// The strings a failing test prints read as text: Czech as Czech, and only what is not text
// escaped. The printers (tests/support/TextPrinters.hpp) come with every test program's
// precompiled header, so this file does not include them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Printed {
    const char* name;
    std::string value;
    const char* shown;
};

void PrintTo(const Printed& p, std::ostream* os) {
    *os << p.name;
}

class PrintedString : public ::testing::TestWithParam<Printed> {};

TEST_P(PrintedString, ShowsTheTextAndEscapesOnlyWhatIsNotText) {
    EXPECT_EQ(::testing::PrintToString(GetParam().value), GetParam().shown);
}

using namespace std::string_literals;

const Printed kPrinted[] = {
    {"czech", "Nepřipomínat do další verze", "\"Nepřipomínat do další verze\""},
    {"beyond_the_bmp", "kompas \xF0\x9F\xA7\xAD", "\"kompas \xF0\x9F\xA7\xAD\""},
    {"quote_backslash_and_controls", "a\"b\\c\n\t\r\x01\x7F", R"("a\"b\\c\n\t\r\x01\x7F")"},
    {"nul", "a\0b"s, R"("a\x00b")"},
    {"cut_sequence", "a\xC3z", R"("a\xC3z")"},
    {"sequence_at_the_end_cut", "\xC5", R"("\xC5")"},
    {"overlong_slash", "\xC0\xAF", R"("\xC0\xAF")"},
    {"encoded_surrogate", "\xED\xA0\x80", R"("\xED\xA0\x80")"},
    {"above_u10ffff", "\xF4\x90\x80\x80", R"("\xF4\x90\x80\x80")"},
};

INSTANTIATE_TEST_SUITE_P(Strings, PrintedString, ::testing::ValuesIn(kPrinted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrintedUtf16String, ShowsItsUtf8AndNamesAnUnpairedSurrogate) {
    EXPECT_EQ(::testing::PrintToString(std::u16string(u"Zavřít \U0001F9ED")), "u\"Zavřít \xF0\x9F\xA7\xAD\"");
    EXPECT_EQ(::testing::PrintToString(std::u16string{u'a', char16_t(0xD800), u'b'}),
              "u\"a\xEF\xBF\xBD"
              "b\" (unpaired surrogate U+D800 at 1)");
}

// What a person reads when two texts differ: both as text, no byte escaped.
TEST(FailedComparison, ShowsBothTextsAsText) {
    const std::string shown = "Nepřipomínat do další verze";
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        EXPECT_EQ(shown, "Zavřít");
        EXPECT_EQ(shown, std::string("Zavřít"));
    }
    ASSERT_EQ(results.size(), 2);
    for (int i = 0; i < results.size(); ++i) {
        const std::string message = results.GetTestPartResult(i).message();
        EXPECT_NE(message.find("\"Nepřipomínat do další verze\""), std::string::npos) << message;
        EXPECT_NE(message.find("\"Zavřít\""), std::string::npos) << message;
        EXPECT_EQ(message.find("\\x"), std::string::npos) << message;
    }
}

} // namespace
