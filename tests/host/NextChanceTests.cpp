// What a failing host call left undone is done at the next host call into the add-on where it
// may write: a north state the host could not store reaches the project, and the check mark of
// "Použít skutečný sever" a failed call left wrong is put right, silently, whichever call that is.
#include "tests/host/PaletteHost.hpp"

#include "Abi/HostAbi.h"
#include "Resources/StoredData.hpp"

#include "tests/support/SwitchSelectors.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace nordlint::host::testing {
namespace {

// A host call into the add-on, made once the faults have cleared.
struct Chance {
    const char* name;
    bool paletteOpen; // the palette is open before the fault, and stays open
    const char* lines;
};

void PrintTo(const Chance& c, std::ostream* os) {
    *os << c.name;
}

// The host's own calls into the add-on, with the project there.
const Chance kProjectChances[] = {
    {"before_save", false, "project save s.nlproj\n"},
    // A view without a stored choice: opening it reads no record.
    {"view_opened", false,
     "view add 5E0A1C00-0000-4000-8000-000000000001 \"Půdorys\" "
     "window=1:D0000000-0000-4000-8000-000000000001\n"
     "view open 5E0A1C00-0000-4000-8000-000000000001\n"},
    {"window_to_front", false, "window open 1:D0000000-0000-4000-8000-000000000009\n"},
};
// The palette's, which come with or without a project.
const Chance kPaletteChances[] = {
    {"palette_opened", false, "menu 32501\n"},
    {"palette_menu_closed", true, "menu 32501\n"},
    {"palette_polls", true, "idle 1s\n"},
};

std::vector<Chance> AllChances() {
    std::vector<Chance> all(std::begin(kProjectChances), std::end(kProjectChances));
    all.insert(all.end(), std::begin(kPaletteChances), std::end(kPaletteChances));
    return all;
}

std::string Named(const char* name) {
    return name;
}

class NextChance : public PaletteHostTest {
protected:
    // The scene, then the palette when the chance wants it open.
    void Arrange(const Chance& chance, const std::string& fault) {
        ASSERT_EQ(Run(std::string(kPrague) + (chance.paletteOpen ? "menu 32501\n" : "") + fault), 0)
            << out.str() << err.str();
    }
    // The chance itself: silent, and what it mends checked by `expect` lines.
    void Take(const Chance& chance, const std::string& expect) {
        EXPECT_EQ(Run(chance.lines + expect), 0) << out.str() << err.str();
        EXPECT_EQ(out.str().find("report"), std::string::npos) << "silent: " << out.str();
    }
};

// The north turned and neither its record nor the north before it could be written: the add-on
// keeps the state; the first chance after the faults stores it.
class KeptNorthState : public NextChance, public ::testing::WithParamInterface<Chance> {};

TEST_P(KeptNorthState, ReachesTheProjectAtTheNextChance) {
    Arrange(GetParam(), "host geo-moves-north off\nfail SADT always\nfail CPLA nth=2\nmenu 32500\n"
                        "fail SADT off\nfail CPLA off\n"
                        "expect north 82.1794\nexpect data tolvo_Nordlint_Sever none\n");
    Take(GetParam(), "expect data tolvo_Nordlint_Sever \"NLT2 1 7.8206000000 90.0000000000\"\n");
}

INSTANTIATE_TEST_SUITE_P(Chances, KeptNorthState, ::testing::ValuesIn(AllChances()),
                         [](const auto& info) { return Named(info.param.name); });

// One failed call leaves the check mark unchecked over a true-north record.
struct MarkFault {
    const char* name;
    const char* lines;
};

void PrintTo(const MarkFault& f, std::ostream* os) {
    *os << f.name;
}

const MarkFault kMarkFaults[] = {
    {"flags_unreadable", "fail GMIF always\nmenu 32500\nfail GMIF off\n"},
    {"flags_unwritable", "fail SMIF always\nmenu 32500\nfail SMIF off\n"},
    {"record_unreadable_at_open",
     "menu 32500\nproject save t.nlproj\nfail GADT always\nproject open t.nlproj\nfail GADT off\n"},
};

class TrueNorthMark : public NextChance,
                      public ::testing::WithParamInterface<std::tuple<MarkFault, Chance>> {};

TEST_P(TrueNorthMark, IsPutRightAtTheNextChance) {
    const auto& [fault, chance] = GetParam();
    Arrange(chance, std::string(fault.lines) +
                        "expect data tolvo_Nordlint_Sever \"NLT2 1 7.8206000000 90.0000000000\"\n"
                        "expect menu 32500 unchecked\n");
    Take(chance, "expect menu 32500 checked\n");
}

INSTANTIATE_TEST_SUITE_P(Chances, TrueNorthMark,
                         ::testing::Combine(::testing::ValuesIn(kMarkFaults),
                                            ::testing::ValuesIn(AllChances())),
                         [](const auto& info) {
                             return Named(std::get<0>(info.param).name) + "_then_" +
                                    std::get<1>(info.param).name;
                         });

// The project closed and the mark could not be cleared: with no project there is no record to
// read, and the palette's opening and poll clear it.
class ClearedMark : public NextChance, public ::testing::WithParamInterface<Chance> {};

TEST_P(ClearedMark, LeftSetOverAClosedProjectIsClearedAtThePalettesNextChance) {
    Arrange(GetParam(),
            "menu 32500\nfail SMIF always\nproject close\nfail SMIF off\nexpect menu 32500 checked\n");
    Take(GetParam(), "expect menu 32500 unchecked\n");
}

INSTANTIATE_TEST_SUITE_P(Chances, ClearedMark, ::testing::ValuesIn(kPaletteChances),
                         [](const auto& info) { return Named(info.param.name); });

// Every call of a switch by the menu made to fail in turn, once or all through the switch, then
// the next chance: the check mark then says what the record says, whatever the failure left.
class EverySingleFault : public NextChance, public ::testing::WithParamInterface<Chance> {
protected:
    // A project in Prague, cartographic north, with the palette as the chance wants it.
    void Fresh(const Chance& chance) {
        ASSERT_EQ(Run(kPrague), 0) << err.str();
        const bool open = Palette() != nullptr && Palette()->IsVisible();
        if (open != chance.paletteOpen) {
            ASSERT_EQ(Run("menu 32501\n"), 0) << err.str();
        }
    }
    bool Marked() { return (host->Menus()[32500].itemFlags & NL_MENU_FLAG_CHECKED) != 0; }
    bool TrueNorthRecorded() {
        return host->CurrentProject().addOnData.count(Utf8ToUtf16(NorthRecordName)) != 0;
    }
};

std::string FourCharacters(std::uint32_t selector) {
    return {char(selector >> 24), char(selector >> 16), char(selector >> 8), char(selector)};
}

TEST_P(EverySingleFault, OfASwitchLeavesTheMarkWithTheRecordAfterTheNextChance) {
    const Chance& chance = GetParam();
    const auto& selectors = nordlint::testing::kSwitchSelectors;
    // A clean switch tells how often it makes each call.
    Fresh(chance);
    std::map<std::uint32_t, std::uint64_t> calls;
    for (std::uint32_t s : selectors)
        calls[s] = host->CallCount(s);
    ASSERT_EQ(Run("menu 32500\nexpect menu 32500 checked\n"), 0) << out.str();
    for (std::uint32_t s : selectors)
        calls[s] = host->CallCount(s) - calls[s];

    // Each call failing once, and failing all through the switch, cleared before the chance.
    int faults = 0;
    for (std::uint32_t s : selectors) {
        for (std::uint64_t nth = 1; nth <= calls[s] + 1; ++nth, ++faults) {
            const std::string name = FourCharacters(s);
            const std::string mode = nth <= calls[s] ? "nth=" + std::to_string(nth) : std::string("always");
            SCOPED_TRACE(name + " " + mode);
            Fresh(chance);
            ASSERT_EQ(
                Run("fail " + name + " " + mode + "\nmenu 32500\nfail " + name + " off\n" + chance.lines), 0)
                << out.str() << err.str();
            EXPECT_EQ(Marked(), TrueNorthRecorded());
        }
    }
    EXPECT_GT(faults, 10);
    RecordProperty("faulted_switches", faults);
}

INSTANTIATE_TEST_SUITE_P(Chances, EverySingleFault, ::testing::ValuesIn(AllChances()),
                         [](const auto& info) { return Named(info.param.name); });

} // namespace
} // namespace nordlint::host::testing
