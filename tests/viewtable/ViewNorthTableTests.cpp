/*
 * Checks how a table from view keys to north choices is turned into stored text and back, how a
 * key is looked up in it, and how the keys are made. Expected tables are written as Entries, plain
 * vectors of pairs: TableOf builds a table from them and EntriesOf lists a table in its own
 * iteration order, so comparing two lists checks order as well as content. The parse cases run
 * through one parameterised test, while formatting, sorting, lookup and key making have tests of
 * their own.
 */
#include "North/ViewNorthTable.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nordlint {
namespace {

using Entries = std::vector<std::pair<std::string, ViewNorthChoice>>;

// In the stored text C is 1 and T is 2, so the line "A 2" reads back as {"A", T}.
constexpr ViewNorthChoice C = ViewNorthChoice::Cartographic;
constexpr ViewNorthChoice T = ViewNorthChoice::True;

// The length goes along with the pointer, so a NUL inside s does not cut the key or text short;
// the cases with "\0B" depend on this.
GS::ByteString Bytes(const std::string& s) {
    return GS::ByteString(s.data(), s.size());
}

// Expected lists must be in the table's key order, not in the order of the text: "A 1x 2" and "B
// 2.5 1" give .5, A, B, x, since '.' is 0x2E and 'A' is 0x41.
Entries EntriesOf(const ViewNorthTable& table) {
    Entries entries;
    for (const auto& [key, choice] : table)
        entries.emplace_back(std::string(key.data(), key.size()), choice);
    return entries;
}

// Entries may come in any order, and a key given twice keeps its last choice, as each one is
// assigned over the one before.
ViewNorthTable TableOf(const Entries& entries) {
    ViewNorthTable table;
    for (const auto& [key, choice] : entries)
        table[Bytes(key)] = choice;
    return table;
}

struct ParseCase {
    // Also used as the suffix of the generated test's name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    // A literal with a NUL in it needs the s suffix here; without it the conversion from const
    // char* would stop at the first NUL.
    std::string text;
    // When false, the parse must return false as well as keep the target, and the table field is
    // not looked at.
    bool accepted;
    Entries table; // the result when accepted
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in ParseCase's namespace;
// otherwise a failure would show the struct's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseViewNorthTableTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseViewNorthTableTest, GivesTheTableOrLeavesTheTargetAlone) {
    const ParseCase& c = GetParam();
    // A target that already holds something shows both "replaced whole" and "untouched".
    const Entries before{{"OLD", T}};
    ViewNorthTable table = TableOf(before);
    EXPECT_EQ(ParseViewNorthTable(Bytes(c.text), table), c.accepted);
    // An accepted text that yields no pairs must still clear the target: "A 0, B 3" ends with an
    // empty table, without OLD.
    EXPECT_EQ(EntriesOf(table), c.accepted ? c.table : before);
}

using namespace std::string_literals;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    StoredTexts, ParseViewNorthTableTest,
    testing::Values(
        ParseCase{"LaterPairReplacesEarlier", "NLTV1\nA 1\nB 2\nA 2\n", true, {{"A", T}, {"B", T}}},
        ParseCase{"ZeroAndThreeAreSkipped", "NLTV1\nA 0\nB 3\n", true, {}},
        ParseCase{"NegativeInRangeIsSkipped", "NLTV1\nA -2147483648\nB -1\nC 1\n", true, {{"C", C}}},
        ParseCase{"HeaderWithLf", "NLTV1\n", true, {}},
        ParseCase{"HeaderWithoutLf", "NLTV1", true, {}},
        ParseCase{"LastLineWithoutLf", "NLTV1\nA 2", true, {{"A", T}}},
        ParseCase{"StopsAtTokenThatIsNoNumber", "NLTV1\nA 1 B x C 2\n", true, {{"A", C}}},
        ParseCase{"KeyWithoutNumberAtEnd", "NLTV1\nA 1\nB", true, {{"A", C}}},
        ParseCase{"AnyWhiteSpaceSeparates", "NLTV1\n\r\n A\t\v\f1\r\n\nB\n2", true, {{"A", C}, {"B", T}}},
        ParseCase{"PlusSignAndLeadingZeros", "NLTV1\nA +1\nB 0002\n", true, {{"A", C}, {"B", T}}},
        ParseCase{"NumberEndsAtFirstNonDigit", "NLTV1\nA 1x 2\nB 2.5 1\n", true,
                  {{".5", C}, {"A", C}, {"B", T}, {"x", T}}},
        ParseCase{"HexIsNotRead", "NLTV1\nA 0x2\n", true, {}},
        ParseCase{"OverflowStops", "NLTV1\nA 1\nB 99999999999\nC 2\n", true, {{"A", C}}},
        ParseCase{"JustAboveInt32Stops", "NLTV1\nA 2147483648\nB 1\n", true, {}},
        ParseCase{"JustBelowInt32Stops", "NLTV1\nA -2147483649\nB 1\n", true, {}},
        ParseCase{"LeadingZerosAreNoOverflow", "NLTV1\nA 000000000000000000001\n", true, {{"A", C}}},
        ParseCase{"LoneSignStops", "NLTV1\nA - 1\nB 1\n", true, {}},
        ParseCase{"DoubleSignStops", "NLTV1\nA +-1\nB 1\n", true, {}},
        ParseCase{"HighBytesAreKeyBytes", "NLTV1\n\xC3\xA9\xFF 2\n", true, {{"\xC3\xA9\xFF", T}}},
        // Trailing NULs are the reader's to drop; here a NUL is an ordinary byte.
        ParseCase{"NulIsAKeyByte", "NLTV1\nA 1\n\0B 2\n\0"s, true, {{"\0B"s, T}, {"A", C}}},
        ParseCase{"NulAfterHeaderRejects", "NLTV1\0\nA 1\n"s, false, {}},
        ParseCase{"Empty", "", false, {}},
        ParseCase{"CrLfHeader", "NLTV1\r\nA 1\n", false, {}},
        ParseCase{"OtherVersion", "NLTV2\nA 1\n", false, {}},
        ParseCase{"HeaderWithTrailingSpace", "NLTV1 \nA 1\n", false, {}},
        ParseCase{"HeaderWithLeadingSpace", " NLTV1\nA 1\n", false, {}},
        ParseCase{"ShortHeader", "NLTV", false, {}},
        ParseCase{"LowerCaseHeader", "nltv1\nA 1\n", false, {}},
        ParseCase{"PairsOnHeaderLine", "NLTV1 A 1\n", false, {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(FormatViewNorthTableTest, WritesHeaderAndOneLinePerEntry) {
    // B is given first and A comes out first, so the line order is the table's and not that of
    // insertion.
    const GS::ByteString text = FormatViewNorthTable(TableOf({{"B", T}, {"A", C}}));
    EXPECT_EQ(std::string(text.data(), text.size()), "NLTV1\nA 1\nB 2\n");
    // An empty table still gets its header, which the parser needs to accept the text.
    EXPECT_EQ(std::string(FormatViewNorthTable(ViewNorthTable()).c_str()), "NLTV1\n");
}

// A key with white space would break the reading of what follows it: "A B 2" reads as key A with B
// for its number, which stops the parser and would lose E as well.
TEST(FormatViewNorthTableTest, LeavesOutKeysThatWouldNotReadBackAndValuesOtherThanOneOrTwo) {
    const ViewNorthTable table = TableOf({{"A B", T},
                                          {"C\nD", C},
                                          {"E", T},
                                          {"F", ViewNorthChoice::Keep},
                                          {"G", static_cast<ViewNorthChoice>(3)},
                                          {"H", static_cast<ViewNorthChoice>(-1)}});
    const GS::ByteString text = FormatViewNorthTable(table);
    EXPECT_EQ(std::string(text.data(), text.size()), "NLTV1\nE 2\n");
}

// The entries are given out of order, so the sorting seen in the text is the table's own. "A"
// precedes "AB" and 0xFF precedes 0xFF 0x01, because a key that is the start of another sorts
// first.
TEST(ViewNorthTableOrderTest, KeysSortAsUnsignedBytesWithPrefixFirst) {
    // With a signed char comparison 0x80..0xFF would land before 'A'.
    const ViewNorthTable table =
        TableOf({{"\xFF", C}, {"AB", T}, {"\x80", T}, {"A", C}, {"\xFF\x01", T}, {"\x7F", C}, {"B", C}});
    const GS::ByteString text = FormatViewNorthTable(table);
    EXPECT_EQ(std::string(text.data(), text.size()),
              "NLTV1\nA 1\nAB 2\nB 1\n\x7F 1\n\x80 2\n\xFF 1\n\xFF\x01 2\n");
}

TEST(ViewNorthTableRoundTripTest, FormattedTableReadsBackUnchanged) {
    const Entries entries{{"6F9619FF-8B86-D011-B42D-00C04FC964FF", T},
                          {"00000000-0000-0000-0000-000000000000", C},
                          {"\xC4\x8D\xC3\xAD\x80", T},
                          {"A", C},
                          {"AA", T}};
    ViewNorthTable back;
    ASSERT_TRUE(ParseViewNorthTable(FormatViewNorthTable(TableOf(entries)), back));
    // The list above is not sorted ("6F96..." stands before "0000..."), so the right side also
    // passes through a table; comparing with entries itself would fail on order alone.
    EXPECT_EQ(EntriesOf(back), EntriesOf(TableOf(entries)));
}

TEST(ChoiceForViewTest, StoredValueOrKeep) {
    const ViewNorthTable table = TableOf({{"AB", T}, {"C", C}});
    EXPECT_EQ(ChoiceForView(table, Bytes("AB")), T);
    EXPECT_EQ(ChoiceForView(table, Bytes("C")), C);
    EXPECT_EQ(ChoiceForView(table, Bytes("A")), ViewNorthChoice::Keep); // a prefix is another key
    EXPECT_EQ(ChoiceForView(table, Bytes("")), ViewNorthChoice::Keep);
    EXPECT_EQ(ChoiceForView(ViewNorthTable(), Bytes("AB")), ViewNorthChoice::Keep);
}

// The bytes run 0x00, 0x11, 0x22 up to 15 * 0x11 = 0xFF, all different, so a swapped or dropped
// byte shows in the printed GUID.
NlWindowIdentity Identity(std::int32_t typeCode) {
    NlWindowIdentity identity{};
    identity.typeCode = typeCode;
    for (std::uint8_t i = 0; i < 16; ++i)
        identity.databaseGuid.bytes[i] = static_cast<std::uint8_t>(i * 0x11);
    return identity;
}

TEST(MakeWindowKeyTest, SignedTypeCodeSpaceAndDatabaseGuid) {
    // The digits follow the order of the bytes in memory in every group; the first three groups
    // are not byte-swapped.
    const std::string guid = "00112233-4455-6677-8899-AABBCCDDEEFF";
    // Both ends of the 32-bit range are here because INT32_MIN has no positive counterpart: code
    // that negates the value before printing it would overflow.
    const std::pair<std::int32_t, std::string> cases[] = {{-7, "-7 " + guid},
                                                          {0, "0 " + guid},
                                                          {42, "42 " + guid},
                                                          {INT32_MIN, "-2147483648 " + guid},
                                                          {INT32_MAX, "2147483647 " + guid}};
    for (const auto& [typeCode, expected] : cases)
        EXPECT_EQ(std::string(MakeWindowKey(Identity(typeCode)).c_str()), expected) << typeCode;
}

// Ties the two key makers together: a window key is the type code, one space and then exactly the
// text ViewKeyOf gives for the same GUID.
TEST(ViewKeyOfTest, SameTextAsTheWindowKeyUses) {
    const NlWindowIdentity identity = Identity(3);
    EXPECT_EQ(Bytes("3 ") + ViewKeyOf(GS::Guid(identity.databaseGuid)), MakeWindowKey(identity));
    EXPECT_EQ(std::string(ViewKeyOf(GS::Guid(identity.databaseGuid)).c_str()),
              "00112233-4455-6677-8899-AABBCCDDEEFF");
}

} // namespace
} // namespace nordlint
