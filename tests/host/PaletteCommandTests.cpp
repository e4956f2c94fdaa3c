// The scenario commands for the palette, each on the add-on's palette: what reaches the palette's
// handlers, what goes into the transcript, how the run ends.
#include "tests/host/PaletteHost.hpp"

#include "Geodesy/Degrees.hpp"
#include "Host/Scenario/Words.hpp"
#include "Host/System/FileProblem.hpp"
#include "Host/System/NumberText.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace nordlint::host::testing {
namespace {

// Plays scenario scripts against the palette in the simulated host and compares what each run
// leaves behind. Most cases are rows of a table: a parameterised test plays a row's set-up, opens
// the palette, runs the row's lines, then compares exit status, transcript, error text and the
// project's north. The remaining tests use the same fixture directly, for runs with no palette
// open and for the print and render commands. The transcript and error text belong to the latest
// run only, so they must be read before the next one starts.
struct CommandCase {
    const char* name;
    // Each command ends in a newline. The line numbers in errors and failed expectations count
    // from 1 within this text, not from the start of the set-up.
    std::string lines;
    // 0 when the run reaches its end, even if the palette refused a command; 1 when an expectation
    // failed, though the lines after it still run; 2 when a line stopped the run.
    int status;
    // Compared whole, with the scenario's path written as FILE. Refusals and failed expectations
    // belong here; the message of a line that stops the run belongs in error.
    std::string transcript;
    std::string north;      // the project's north after the run, degrees; empty without a project
    // Starts with the line number and has no final newline, which the test adds. Left empty, it
    // demands that the run wrote no error at all.
    std::string error = ""; // the run's standard error, without "t.scn:"
    std::string setUp = kPrague;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase; without it a failing case would be printed as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

// This and the report below must stay above kCommands: strings in one source file are constructed
// in the order they are written, and the table copies both.
const std::string kNoProject = "";
// Ticking the checkbox and choosing popup entry 3 both end in this report. It rounds to two
// decimals with a comma, while the project keeps 90 − 7.8206 = 82.1794, the north those rows
// expect.
const std::string kTrueNorthReport = "report: tolvo. Nordlint: skutečný sever 82,18° (kartografický 90,00° − "
                                     "meridiánová konvergence 7,82°).\n";

// Angles run counter-clockwise from the right, with y growing downwards. Around the compass centre
// 32,32 the point 62,32 is therefore 0°, 32,62 is 270°, 10,10 is 135° and 2,32 is 180°. Typing
// 95,5 changes the label at once to 95.5 − 7.82 = 87.68, but the project only after the idle
// second. Typing 1000 is held at 720, which becomes 0 when applied. In the row starting from north
// 82.1794, true north gives 82.1794 − 7.8206 = 74.3588, while the field still shows 82.1794, which
// matches 82.18 at two decimals.
const CommandCase kCommands[] = {
    // What a person does, and what the palette makes of it.
    {"click toggles the checkbox",
     "click trueNorthCheck\nexpect palette trueNorthCheck checked\nexpect menu 32500 checked\n", 0,
     kTrueNorthReport, "82.1794"},
    {"click presses the icon button", "click infoButton\n", 0,
     "alert: \"Nastavení severu\"\nalert: " + QuoteBytes(kExplanation) +
         "\nalert: \"Zavřít\"\nalert: \"\"\nalert: \"\"\n",
     "90.0000"},
    // The label follows the value at once, the project after a pause.
    {"type is one value change",
     "type angleEdit \"95,5\"\nexpect palette angleEdit value 95.5\n"
     "expect palette trueNorthCheck text \"Použít skutečný sever (87,68°)\"\nidle 1s\n",
     0, "report: tolvo. Nordlint: kartografický sever 95,50°.\n", "95.5000"},
    {"type keeps the field's range",
     "type angleEdit \"1000\"\nexpect palette angleEdit value 720\n"
     "idle 1s\nexpect palette angleEdit value 0\n",
     0, "report: tolvo. Nordlint: kartografický sever 0,00°.\n", "0.0000"},
    {"choose picks an entry",
     "choose viewChoicePopup 3\nexpect palette viewChoicePopup selected 3\n"
     "expect palette viewChoicePopup text \"Skutečný sever\"\n"
     "expect viewtable \"NLTV1\\n5E0A1C00-0000-4000-8000-000000000001 2\\n\"\n",
     0, kTrueNorthReport, "82.1794", "", kPrague + OpenView("Půdorys 1NP")},
    {"closebox hides the palette", "closebox\nexpect palette hidden\nexpect menu 32501 unchecked\n", 0, "",
     "90.0000"},
    // Each move turns the field; the end of the drag, by the button or by leaving, applies it.
    {"a drag over the compass",
     "mouse down 32 2\nmouse move 62 32\nexpect palette angleEdit value 0\nmouse move 32 62\n"
     "expect palette angleEdit value 270\nmouse up 10 10\nexpect palette angleEdit value 135\n"
     "mouse down 2 32\nmouse exit\n",
     0,
     "report: tolvo. Nordlint: kartografický sever 135,00°.\n"
     "report: tolvo. Nordlint: kartografický sever 180,00°.\n",
     "180.0000"},
    // What the palette refuses: told in the transcript, the run goes on.
    {"a disabled checkbox", "click trueNorthCheck\nsay on\n", 0,
     "click trueNorthCheck: refused (the item is disabled)\n# on\n", "", "", kNoProject},
    {"a disabled popup", "choose viewChoicePopup 2\n", 0,
     "choose viewChoicePopup 2: refused (the item is disabled)\n", "90.0000"},
    {"text that is no number", "type angleEdit \"abc\"\nexpect palette angleEdit value 90\nidle 1s\n", 0,
     "type angleEdit \"abc\": refused (not a number)\n", "90.0000"},
    {"the mouse outside the compass", "mouse down 64 10\n", 0,
     "mouse down 64 10: refused (outside the item)\n", "90.0000"},
    {"a hidden palette", "closebox\nclick trueNorthCheck\nclosebox\n", 0,
     "click trueNorthCheck: refused (the dialog is hidden)\nclosebox: refused (the dialog is hidden)\n",
     "90.0000"},
    {"controls the host disabled", "palette-message 4\nclick infoButton\n", 0,
     "click infoButton: refused (the item is disabled)\n", "90.0000"},
    // What cannot be done at all: the run stops.
    {"an entry the popup does not have", "choose viewChoicePopup 4\nsay not reached\n", 2, "", "90.0000",
     "1: choose viewChoicePopup 4: no such entry (viewChoicePopup has 3)", kPrague + OpenView("Řez A")},
    {"an item that takes no clicks", "click compass\n", 2, "", "90.0000",
     "1: click compass: compass is a UserItem, which does not take this action"},
    {"typing into a text", "type versionText \"1\"\n", 2, "", "90.0000",
     "1: type versionText \"1\": versionText is a LeftText, which does not take this action"},
    {"an unknown item", "click okButton\n", 2, "", "90.0000",
     "1: unknown palette item 'okButton' (known: convergenceText, angleEdit, trueNorthCheck, compass, "
     "viewLabel, viewChoicePopup, infoButton, logoIcon, versionText)"},
    {"a quoted item", "click \"compass\"\n", 2, "", "90.0000",
     "1: unknown palette item \"compass\" (known: convergenceText, angleEdit, trueNorthCheck, compass, "
     "viewLabel, viewChoicePopup, infoButton, logoIcon, versionText)"},
    {"entry zero", "choose viewChoicePopup 0\n", 2, "", "90.0000",
     "1: bad entry '0' (expected an integer 1..32767)"},
    {"a point that is no point", "mouse down 3 x\n", 2, "", "90.0000",
     "1: bad point '3' 'x' (expected two integers -32768..32767)"},
    {"a picture that is no SVG", "render p.png\n", 2, "", "90.0000",
     "1: the picture's file name must end in .svg, got 'p.png'"},
    {"a bad scale", "render p.svg scale=40\n", 2, "", "90.0000",
     "1: bad scale 'scale=40' (expected scale=S, S from 0.25 to 16)"},
    // Expectations: held, failed, or asked of an item that has no such thing.
    {"expectations that hold",
     "expect palette visible\nexpect palette convergenceText text \"Meridiánová konvergence: 7,82°\"\n"
     "expect palette angleEdit text \"90\"\nexpect palette angleEdit value 90.0000\n"
     "expect palette trueNorthCheck unchecked\nexpect palette trueNorthCheck enabled\n"
     "expect palette viewChoicePopup disabled\nexpect palette viewChoicePopup selected 1\n"
     "expect palette infoButton icon 10005\nexpect palette logoIcon icon 10003\n"
     "expect palette versionText text \"Verze 0.1 (beta)\"\n",
     0, "", "90.0000"},
    {"expectations that fail",
     "expect palette none\nexpect palette angleEdit value 89.99\nexpect palette trueNorthCheck checked\n"
     "expect palette compass disabled\nexpect palette viewChoicePopup selected 2\n"
     "expect palette logoIcon icon 10004\nexpect palette viewLabel text \"V zobrazení:\"\nexpect alert "
     "\"x\"\n",
     1,
     "FILE:1: expect failed: expected palette none, found visible\n"
     "FILE:2: expect failed: expected palette angleEdit value 89.99, found 90.00\n"
     "FILE:3: expect failed: expected palette trueNorthCheck checked, found unchecked\n"
     "FILE:4: expect failed: expected palette compass disabled, found enabled\n"
     "FILE:5: expect failed: expected palette viewChoicePopup selected 2, found 1\n"
     "FILE:6: expect failed: expected palette logoIcon icon 10004, found 10003\n"
     "FILE:7: expect failed: expected palette viewLabel text \"V zobrazení:\", found \"Zobrazení otevři z "
     "Mapy "
     "pohledů.\"\n"
     "FILE:8: expect failed: expected alert \"x\", found no alert\n",
     "90.0000"},
    {"a value compared at the decimals written", "expect palette angleEdit value 82.18\n", 0, "", "74.3588",
     "",
     // True north, the field showing the cartographic angle it came from.
     "project new\nplace lat=50.0755 lon=14.4378 north=82.1794\nmenu 32500\n"},
    {"a state the item has not", "expect palette angleEdit checked\n", 2, "", "90.0000",
     "1: angleEdit is a RealEdit, which has no checked state"},
    {"a value of a text", "expect palette viewLabel value 1\n", 2, "", "90.0000",
     "1: viewLabel is a LeftText, which has no value"},
    {"a bad value", "expect palette angleEdit value 9e1\n", 2, "", "90.0000",
     "1: bad value '9e1' (expected a number with at most 12 decimals, no exponent)"},
    {"a word the expectation does not know", "expect palette angleEdit shown\n", 2, "", "90.0000",
     "1: usage: expect palette visible|hidden|none | ITEM text \"TEXT\" | ITEM value NUMBER | ITEM "
     "checked|unchecked|enabled|disabled | ITEM selected N | ITEM icon ID"},
};

// GoogleTest builds a new fixture for each row, so no row sees the project or palette state
// another one left.
class PaletteCommandTest : public PaletteHostTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(PaletteCommandTest, ReachesThePaletteAsAPersonWould) {
    const CommandCase& c = GetParam();
    // Throws when no palette opened, which ends the test here instead of letting every later
    // comparison fail for the same reason.
    OpenPalette(c.setUp);
    // A wrong status does not end the test, so the transcript and the north are still compared and
    // help to explain it.
    EXPECT_EQ(Run(c.lines), c.status) << err.str();
    std::string transcript = out.str();
    // The scratch folder belongs to the single test, so its path cannot be written in the table.
    const std::string file = (folder / "t.scn").string();
    // Each pass removes one occurrence of the path and FILE does not contain it, so the loop ends.
    for (std::size_t at; (at = transcript.find(file)) != std::string::npos;)
        transcript.replace(at, file.size(), "FILE");
    EXPECT_EQ(transcript, c.transcript);
    // Here the real path stays and the expected text is built around it: the path, a colon, the
    // row's error such as "1: click compass: …", and a newline.
    EXPECT_EQ(err.str(), c.error.empty() ? "" : file + ":" + c.error + "\n");
    // What reached the palette's handlers shows in the project, which nothing else changes.
    EXPECT_EQ(host->IsProjectOpen() ? FormatFixed(ToDegrees(host->CurrentProject().place.north), 4) : "",
              c.north);
}

// With no name generator given, the tests are numbered by row, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Commands, PaletteCommandTest, ::testing::ValuesIn(kCommands));

// Without a palette, whatever needs one stops the run and says so; asking whether there is one
// does not.
TEST_F(PaletteHostTest, ACommandThatNeedsAPaletteWithoutOneSaysSo) {
    // The last entry asks about an item and therefore needs a palette, unlike "expect palette
    // none" further down, which succeeds without one.
    const char* const lines[] = {
        "click trueNorthCheck",
        "type angleEdit \"95\"",
        "choose viewChoicePopup 1",
        "closebox",
        "mouse down 1 1",
        "mouse exit",
        "print palette",
        "print compass",
        "expect palette angleEdit value 90",
    };
    // All the lines run on one host; as each is stopped, none of them opens a palette for the
    // next.
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(std::string(line) + "\nsay not reached\n"), 2);
        EXPECT_EQ(err.str(), (folder / "t.scn").string() +
                                 ":1: no palette is open (menu 32501 or palette-message 6 opens it)\n");
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_EQ(Run("expect palette none\n"), 0);
    OpenPalette();
    // A palette closed by its box counts as hidden, not as none: it still exists and can be asked
    // about.
    EXPECT_EQ(Run("closebox\nexpect palette hidden\n"), 0);
}

// A picture is of a dialog or of the palette: with neither open, the run stops and names both.
TEST_F(PaletteHostTest, RenderWithNothingOpenSaysWhatItLookedFor) {
    EXPECT_EQ(Run("render p.svg\nsay not reached\n"), 2);
    EXPECT_EQ(err.str(), (folder / "t.scn").string() +
                             ":1: nothing to render: no dialog is open and no palette is open (menu 32501 or "
                             "palette-message 6 opens it)\n");
    EXPECT_EQ(out.str(), "");
    // The failed render must not leave even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "p.svg"));
}

// Prints twice in one run, before and after the palette is docked, its items disabled and its
// window closed, so the second heading has to carry all three states at once.
TEST_F(PaletteHostTest, PrintPaletteGivesEveryItemOnALine) {
    OpenPalette();
    // The close box still works after message 4 has disabled the items; a refusal would add a line
    // to the transcript and break the comparison below.
    ASSERT_EQ(Run("print palette\npalette-message 4\nhost docked on\nclosebox\nprint palette\n"), 0)
        << err.str();
    // Items 2 and 4 are printed by number rather than by name. The popup is disabled from the
    // start, because no view is open in this project.
    const std::string items = "palette convergenceText: \"Meridiánová konvergence: 7,82°\" enabled\n"
                              "palette item 2: \"Kartografický sever\" enabled\n"
                              "palette angleEdit: \"90\" value=90.0000 enabled\n"
                              "palette item 4: \"°\" enabled\n"
                              "palette trueNorthCheck: \"Použít skutečný sever (82,18°)\" unchecked enabled\n"
                              "palette compass: enabled\n"
                              "palette viewLabel: \"Zobrazení otevři z Mapy pohledů.\" enabled\n"
                              "palette viewChoicePopup: selected=1 \"Sever neměnit\" of 3 disabled\n"
                              "palette infoButton: icon=10005 enabled\n"
                              "palette logoIcon: icon=10003 enabled\n"
                              "palette versionText: \"Verze 0.1 (beta)\" enabled\n";
    // The second listing differs from the first only in the state at the end of each line, so it
    // is derived from it. The popup's line already ends in disabled and is not matched.
    std::string disabled = items;
    // 9 is the length of the searched text: a space, the seven letters of "enabled" and the
    // newline.
    for (std::size_t at; (at = disabled.find(" enabled\n")) != std::string::npos;)
        disabled.replace(at, 9, " disabled\n");
    EXPECT_EQ(out.str(), "palette: visible \"Nastavení severu\"\n" + items +
                             "palette: hidden docked items-disabled \"Nastavení severu\"\n" + disabled);
}

TEST_F(PaletteHostTest, PrintCompassGivesTheLastPaintAPrimitiveALine) {
    // Opened by the host outside its UI loop, the palette has not painted yet; the first idle
    // tick paints it.
    ASSERT_EQ(Run(kPrague), 0);
    // The hook has to be off while the menu command opens the palette, or the first print would
    // not find it unpainted. It is put back before the next run, whose idle step does the
    // painting.
    host->SetUiHook(nullptr);
    ASSERT_TRUE(host->SelectMenu(32501));
    host->SetUiHook(&runner->Ui());
    ASSERT_EQ(Run("print compass\nidle 100ms\nprint compass\n"), 0) << err.str();
    const std::string printed = out.str();
    // rfind from position 0 matches only at the very start, so this pins the order of the two
    // prints, the count of primitives and the outer circle, whose arc ends at 2π = 6.2832.
    EXPECT_EQ(
        printed.rfind("compass: not painted\ncompass: 10 primitives\n"
                      "compass arc centre=32,32 radius=30.5 from=0.0000 to=6.2832 colour=170,170,170,255 "
                      "width=1\n",
                      0),
        0u)
        << printed;
    // The outline arrow at 82.18°, then the filled one pointing up: its polygon and outline.
    EXPECT_NE(printed.find("compass polygon 32,5.77 26.815,47.25 32,32 32,5.77 fill=47,111,208,255\n"
                           "compass line 32,5.77 37.185,47.25 colour=47,111,208,255 width=1.2\n"
                           "compass line 37.185,47.25 32,32 colour=47,111,208,255 width=1.2\n"
                           "compass line 32,32 26.815,47.25 colour=47,111,208,255 width=1.2\n"
                           "compass line 26.815,47.25 32,5.77 colour=47,111,208,255 width=1.2\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("colour=150,150,150,255 width=1\n"), std::string::npos) << printed;
}

// Relative picture names are resolved against the scenario's folder, not the directory the tests
// are started in.
TEST_F(PaletteHostTest, RenderWritesThePictureBesideTheScenario) {
    OpenPalette();
    // Render does not create folders, as the last run of this test shows, so the one it writes
    // into must exist first.
    std::filesystem::create_directories(folder / "pictures");
    ASSERT_EQ(Run("render pictures/palette.svg\nrender big.svg scale=2\n"), 0) << err.str();
    for (const char* name : {"pictures/palette.svg", "big.svg"}) {
        std::ifstream in(folder / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        // Filled with zero bytes, so a file shorter than 200 bytes leaves zeros at the end; only
        // the first five characters are compared.
        std::string head(200, '\0');
        in.read(&head[0], static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head.rfind("<?xml", 0), 0u) << name;
    }
    EXPECT_EQ(Run("render missing/palette.svg\n"), 2);
    // The expected words come from the host's own problem text, so rewording that message does not
    // break the test; the text around it is left open.
    EXPECT_NE(err.str().find(FileProblemText(FileProblem::NoNewFile)), std::string::npos) << err.str();
}

} // namespace
} // namespace nordlint::host::testing
