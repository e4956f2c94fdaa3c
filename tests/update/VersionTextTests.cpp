// The version texts of the update check: what a manifest announces, how a version reads, and
// which of two is newer.
#include "Update/VersionText.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <string>
#include <vector>

namespace tolvo::update {
namespace {

GS::ByteString B(const std::string& s) {
    return GS::ByteString(s.data(), s.size());
}

struct ManifestCase {
    const char* name;
    std::string body;
    std::string version; // empty: none
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ManifestCase& c, std::ostream* os) {
    *os << c.name;
}

class ExtractManifestVersion : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(ExtractManifestVersion, TakesTheFirstQuotedVersionAfterTheMember) {
    const ManifestCase& c = GetParam();
    const GS::ByteString found = extractManifestVersion(B(c.body));
    EXPECT_EQ(std::string(found.data(), found.size()), c.version);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ExtractManifestVersion,
    ::testing::Values(
        ManifestCase{"plain", R"({"verze": "0.2"})", "0.2"},
        ManifestCase{"no_spaces_three_parts", R"({"verze":"1.10.3"})", "1.10.3"},
        ManifestCase{"among_other_members", R"({"nazev": "Nordlint", "verze": "0.3", "datum": "2026"})",
                     "0.3"},
        ManifestCase{"other_member_name", R"({"version": "0.2"})", ""},
        ManifestCase{"member_inside_a_longer_name", R"({"xverze": "0.2"})", ""},
        ManifestCase{"shorter_than_the_member", R"("verz")", ""},
        ManifestCase{"member_without_colon", R"({"verze" "0.2"})", ""},
        ManifestCase{"unquoted_number", R"({"verze": 0.2})", ""},
        // Whatever lies between the colon and the first quote is skipped.
        ManifestCase{"unquoted_then_quoted", R"({"verze": 0.2, "0.3": true})", "0.3"},
        ManifestCase{"in_an_array", R"({"verze": ["0.4"]})", "0.4"},
        ManifestCase{"colon_of_a_later_member", R"({"verze" "x", "y": "0.5"})", "0.5"},
        ManifestCase{"first_member_wins", R"({"verze": "novinka", "verze": "0.9"})", ""},
        ManifestCase{"leading_v", R"({"verze": "v0.2"})", ""},
        ManifestCase{"leading_space", R"({"verze": " 0.2"})", ""},
        ManifestCase{"trailing_space", R"({"verze": "0.2 "})", ""},
        ManifestCase{"leading_dot", R"({"verze": ".2"})", ""},
        ManifestCase{"trailing_dot", R"({"verze": "0.2."})", ""},
        ManifestCase{"two_dots", R"({"verze": "0..2"})", ""}, ManifestCase{"empty", R"({"verze": ""})", ""},
        ManifestCase{"escape_not_read", R"({"verze": "0.2\"})", ""},
        ManifestCase{"no_closing_quote", R"({"verze": "0.2)", ""},
        ManifestCase{"23_bytes", R"({"verze": "1.2.3.4.5.6.7.8.9.10.11"})", "1.2.3.4.5.6.7.8.9.10.11"},
        ManifestCase{"24_bytes", R"({"verze": "1.2.3.4.5.6.7.8.9.10.111"})", ""},
        ManifestCase{"huge_component_kept_as_text", R"({"verze": "4294967296.1"})", "4294967296.1"},
        ManifestCase{"nul_bytes_around", std::string("\0{\"verze\":\"0.7\"}\0", 17), "0.7"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    const char* text;
    std::vector<std::int32_t> components; // empty: not a version
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseVersion : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseVersion, GivesTheComponentsOrNothing) {
    const ParseCase& c = GetParam();
    const GS::Vector<std::int32_t> parsed = parseVersion(B(c.text));
    EXPECT_EQ(std::vector<std::int32_t>(parsed.begin(), parsed.end()), c.components);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseVersion,
    ::testing::Values(ParseCase{"three", "1.2.3", {1, 2, 3}}, ParseCase{"one", "0", {0}},
                      ParseCase{"leading_zeros", "007.08", {7, 8}}, ParseCase{"empty", "", {}},
                      ParseCase{"only_a_dot", ".", {}}, ParseCase{"leading_dot", ".1", {}},
                      ParseCase{"trailing_dot", "1.", {}}, ParseCase{"two_dots", "1..2", {}},
                      ParseCase{"letter", "1.2a", {}}, ParseCase{"leading_v", "v1", {}},
                      ParseCase{"space", "1 .2", {}}, ParseCase{"minus", "-1", {}},
                      ParseCase{"plus", "+1", {}},
                      // No overflow check: each component wraps modulo 2^32 and reads as signed.
                      ParseCase{"largest_signed", "2147483647", {INT_MAX}},
                      ParseCase{"wraps_to_negative", "2147483648", {INT_MIN}},
                      ParseCase{"wraps_to_minus_one", "4294967295", {-1}},
                      ParseCase{"wraps_to_zero", "4294967296", {0}},
                      ParseCase{"wraps_twice_and_more", "99999999999.4294967297", {1215752191, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NewerCase {
    const char* name;
    const char* candidate;
    const char* reference;
    bool newer;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const NewerCase& c, std::ostream* os) {
    *os << c.name;
}

class IsNewerVersion : public ::testing::TestWithParam<NewerCase> {};

TEST_P(IsNewerVersion, OnlyAStrictlyGreaterVersionIsNewer) {
    const NewerCase& c = GetParam();
    EXPECT_EQ(isNewerVersion(B(c.candidate), B(c.reference)), c.newer);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, IsNewerVersion,
    ::testing::Values(NewerCase{"next_minor", "0.2", "0.1", true}, NewerCase{"same", "0.1", "0.1", false},
                      NewerCase{"trailing_zero_is_equal", "0.1.0", "0.1", false},
                      NewerCase{"older_patch", "0.0.9", "0.1", false},
                      NewerCase{"longer_and_newer", "0.1.1", "0.1", true},
                      NewerCase{"major", "1", "0.1", true},
                      NewerCase{"numeric_not_textual", "0.10", "0.9", true},
                      NewerCase{"numeric_not_textual_back", "0.9", "0.10", false},
                      NewerCase{"candidate_not_a_version", "v0.2", "0.1", false},
                      NewerCase{"candidate_empty", "", "0.1", false},
                      NewerCase{"reference_not_a_version_is_zero", "0.0.1", "x", true},
                      NewerCase{"zero_against_nothing", "0", "", false},
                      NewerCase{"wrapped_to_minus_one", "4294967295", "0", false},
                      NewerCase{"wrapped_to_the_most_negative", "2147483648", "0.1", false},
                      NewerCase{"wrapped_to_zero_then_greater", "4294967296.2", "0.1", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvo::update
