// The skipped version in the host's preference block: only a block of version 1 and exactly 24
// bytes counts, and storing writes exactly such a block.
#include "Update/SkippedVersion.hpp"
#include "tests/support/HostFixture.hpp"

#include <optional>
#include <string>

namespace tolvo::update {
namespace {

using nordlint::host::FaultMode;
using nordlint::host::PreferenceStore;

constexpr std::int32_t kCode = static_cast<std::int32_t>(0x81064444u);

std::string Padded(const std::string& text, std::size_t size) {
    return text + std::string(size - text.size(), '\0');
}

struct LoadCase {
    const char* name;
    std::optional<PreferenceStore::Block> stored;
    std::uint64_t failingRead; // 0: none; else the n-th read of the block fails
    std::string skipped;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadSkipped : public nordlint::testing::HostFixture, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSkipped, CountsOnlyARecordOfVersionOneAndTwentyFourBytes) {
    const LoadCase& c = GetParam();
    std::string error;
    if (c.stored) {
        ASSERT_TRUE(host->Preferences().Store(*c.stored, error)) << error;
    }
    if (c.failingRead != 0)
        host->SetFault(NL_SEL_GET_PREFS, FaultMode::Nth, kCode, c.failingRead);
    const GS::ByteString skipped = loadSkippedVersion();
    EXPECT_EQ(std::string(skipped.data(), skipped.size()), c.skipped);
    EXPECT_EQ(host->CallCount(NL_SEL_SET_PREFS), 0u) << "reading never writes";
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, LoadSkipped,
    ::testing::Values(LoadCase{"none_stored", std::nullopt, 0, ""},
                      LoadCase{"record", PreferenceStore::Block{1, Padded("0.2", 24)}, 0, "0.2"},
                      LoadCase{"twenty_bytes", PreferenceStore::Block{1, Padded("0.2", 20)}, 0, ""},
                      LoadCase{"twenty_five_bytes", PreferenceStore::Block{1, Padded("0.2", 25)}, 0, ""},
                      LoadCase{"version_two", PreferenceStore::Block{2, Padded("0.2", 24)}, 0, ""},
                      // Byte 23 is the terminator whatever the block says.
                      LoadCase{"no_terminator", PreferenceStore::Block{1, std::string(24, '7')}, 0,
                               std::string(23, '7')},
                      LoadCase{"text_ends_at_the_first_nul",
                               PreferenceStore::Block{1, Padded(std::string("0.2\0"
                                                                            "9",
                                                                            5),
                                                                24)},
                               0, "0.2"},
                      LoadCase{"size_query_fails", PreferenceStore::Block{1, Padded("0.2", 24)}, 1, ""},
                      LoadCase{"read_fails", PreferenceStore::Block{1, Padded("0.2", 24)}, 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct StoreCase {
    const char* name;
    std::string version;
    std::string bytes; // the block's 24 bytes
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreSkipped : public nordlint::testing::HostFixture,
                     public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreSkipped, WritesTheTextBoundedAndZeroFilled) {
    const StoreCase& c = GetParam();
    storeSkippedVersion(GS::ByteString(c.version.data(), c.version.size()));
    const std::optional<PreferenceStore::Block>& block = host->Preferences().Current();
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->version, 1);
    EXPECT_EQ(block->bytes, c.bytes);
    const GS::ByteString back = loadSkippedVersion();
    EXPECT_EQ(std::string(back.c_str()), std::string(c.bytes.c_str())) << "what is stored reads back";
}

INSTANTIATE_TEST_SUITE_P(
    Versions, StoreSkipped,
    ::testing::Values(StoreCase{"short", "0.3", Padded("0.3", 24)},
                      StoreCase{"23_bytes", std::string(23, '1'), Padded(std::string(23, '1'), 24)},
                      StoreCase{"longer_keeps_23", std::string(30, '2'), Padded(std::string(23, '2'), 24)}),
    [](const auto& info) { return std::string(info.param.name); });

class SkippedWrite : public nordlint::testing::HostFixture {};

TEST_F(SkippedWrite, ARefusedWriteLeavesTheBlockAsItWas) {
    std::string error;
    ASSERT_TRUE(host->Preferences().Store(PreferenceStore::Block{1, Padded("0.2", 24)}, error));
    host->SetFault(NL_SEL_SET_PREFS, FaultMode::Always, kCode);
    storeSkippedVersion(GS::ByteString("0.3"));
    EXPECT_EQ(std::string(loadSkippedVersion().c_str()), "0.2");
}

} // namespace
} // namespace tolvo::update
