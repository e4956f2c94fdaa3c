// A person at the add-on's palette: the host's messages to it, clicks, typing, popup choices,
// the close box, the mouse over the compass and pictures of what is on the screen; what is
// expected of the palette and of the alerts, and how the palette and its compass print.
#include "Control/Driver.hpp"
#include "Host/Scenario/ScenarioRun.hpp"
#include "Host/Scenario/StandardCommands.hpp"
#include "Host/Scenario/Values.hpp"
#include "Host/Ui/DialogSvg.hpp"
#include "Host/Ui/ItemNames.hpp"

#include <cstdint>
#include <ostream>

namespace nordlint::host::scenario {
namespace {

// Next means that id is set; otherwise the line has already failed with a message. A quoted word
// is refused even when its text is an item's name.
Step ReadItem(ScenarioRun& run, const ScenarioWord& word, short& id) {
    if (!word.quoted && FindPaletteItem(word.text, id))
        return Step::Next;
    // Builds the whole list of names, separated by commas, so that a misspelt item can be put
    // right from the message alone.
    std::string known;
    for (const ItemName& n : PaletteItemNames())
        known += std::string(known.empty() ? "" : ", ") + n.name;
    return run.Fail("unknown palette item " + Shown(word) + " (known: " + known + ")");
}

// Done goes on silently, a person's action the palette refuses goes into the transcript, an
// action the item cannot take stops the run.
Step Acted(ScenarioRun& run, const Words& w, short item, DG::Driver::Result result) {
    using R = DG::Driver::Result;
    // Rebuilds the line from its words for the messages, with one space between words and quotes
    // only around those that were quoted.
    std::string line;
    for (const ScenarioWord& word : w)
        line += (line.empty() ? "" : " ") + (word.quoted ? QuoteBytes(word.text) : word.text);
    DG::Driver::ItemInfo info;
    // The caller has already performed the action, and it may have closed the palette, so the
    // palette is fetched again and checked for null before the item is read.
    const bool exists = run.ui.Palette() != nullptr && DG::Driver::GetItem(*run.ui.Palette(), item, info);
    switch (result) {
    case R::Done:
        return Step::Next;
    case R::WrongKind:
        return run.Fail(line + ": " + PaletteItemLabel(item) + " is a " +
                        (exists ? DG::Driver::TypeName(info.type) : "?") +
                        ", which does not take this action");
    // The count comes from the item as it is now: entry 9 of a popup with four entries is told as
    // "has 4".
    case R::OutOfRange:
        return run.Fail(line + ": no such entry (" + PaletteItemLabel(item) + " has " +
                        Decimal(static_cast<long long>(info.entries.size())) + ")");
    case R::NoSuchItem:
        return run.Fail(line + ": the palette has no " + PaletteItemLabel(item));
    default:
        // Something a person can try and the palette refuses: part of the story, not an error.
        run.out << line << ": refused (" << DG::Driver::ResultName(result) << ")\n";
        return Step::Next;
    }
}

// Looks the item up by name, so its number is kept in the item table alone.
short Compass() {
    short compass = 0;
    FindPaletteItem("compass", compass);
    return compass;
}

// ---- commands --------------------------------------------------------------------------------

Step DoPaletteMessage(ScenarioRun& run, const Words& w) {
    if (w.size() != 2)
        return Step::Usage;
    long long code = 0;
    // The limits are those of a 32-bit integer, so the cast in the call below loses nothing.
    if (!ReadInteger(w[1], INT32_MIN, INT32_MAX, code))
        return run.Fail("bad palette message " + Shown(w[1]) + " (expected " +
                        IntegerRange(INT32_MIN, INT32_MAX) + ")");
    // These two ask a question; the host passes room for the answer.
    const bool visible = code == NL_PALETTE_IS_VISIBLE, query = code == NL_PALETTE_QUERY;
    // Starts at zero, so a palette that writes no answer is printed as 0.
    std::int32_t answer = 0;
    // The palette need not be open here, since a message can be what opens it. Messages other than
    // the two questions get 0 in place of an address.
    if (!run.host.SendPaletteMessage(static_cast<std::int32_t>(code),
                                     visible || query ? reinterpret_cast<intptr_t>(&answer) : 0))
        return run.Fail("no palette is registered");
    // The visibility answer is read from the first byte alone and the query's answer from all
    // four. Reading one byte gives the same result whatever the byte order.
    if (visible)
        run.out << "palette-message " << Decimal(code) << ": "
                << Decimal(*reinterpret_cast<std::uint8_t*>(&answer)) << "\n";
    else if (query)
        run.out << "palette-message " << Decimal(code) << ": " << Decimal(answer) << "\n";
    return Step::Next;
}

// click ITEM
Step DoClick(ScenarioRun& run, const Words& w) {
    if (w.size() != 2)
        return Step::Usage;
    short item = 0;
    // The item is checked first, so a wrong name is told even when no palette is open. Both calls
    // write their own message and the second is skipped after a failure, so one line gives one
    // message.
    if (ReadItem(run, w[1], item) != Step::Next || run.NeedPalette() == nullptr)
        return Step::Stop;
    return Acted(run, w, item, run.ui.Click(item));
}

// type ITEM "TEXT"
Step DoType(ScenarioRun& run, const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    short item = 0;
    if (ReadItem(run, w[1], item) != Step::Next || run.NeedPalette() == nullptr)
        return Step::Stop;
    // The text may be a single bare word too, as the quotes are not checked.
    return Acted(run, w, item, run.ui.Type(item, w[2].text));
}

// choose ITEM N
Step DoChoose(ScenarioRun& run, const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    short item = 0;
    if (ReadItem(run, w[1], item) != Step::Next)
        return Step::Stop;
    long long entry = 0;
    // Checks only that the number fits a short and is at least 1. Whether the popup has that many
    // entries is found by the action itself, and Acted then tells it as OutOfRange.
    if (!ReadInteger(w[2], 1, INT16_MAX, entry))
        return run.Fail("bad entry " + Shown(w[2]) + " (expected " + IntegerRange(1, INT16_MAX) + ")");
    if (run.NeedPalette() == nullptr)
        return Step::Stop;
    return Acted(run, w, item, run.ui.Choose(item, static_cast<short>(entry)));
}

Step DoCloseBox(ScenarioRun& run, const Words& w) {
    if (w.size() != 1)
        return Step::Usage;
    if (run.NeedPalette() == nullptr)
        return Step::Stop;
    // The close box is no item, so 0 fills the place that Acted uses for labels.
    return Acted(run, w, 0, run.ui.CloseBox());
}

// mouse down|move|up X Y, mouse exit: always over the compass.
Step DoMouse(ScenarioRun& run, const Words& w) {
    const short compass = Compass();
    static const char* const moves[] = {"down", "move", "up"};
    std::size_t form = 0;
    // Leaves the index of the matching form, 0 to 2, or 3 when no word matches; "mouse up 3 4"
    // gives 2. With fewer than two words it stays 0, which is why the length is tested again
    // below.
    while (w.size() >= 2 && form < 3 && !Is(w[1], moves[form]))
        ++form;
    if (w.size() >= 2 && Is(w[1], "exit")) {
        // Form 3 is "exit" in the command's row. These numbers rely on the order of the forms
        // given in AddUiCommands.
        if (w.size() != 2)
            return run.FailForm(3);
        if (run.NeedPalette() == nullptr)
            return Step::Stop;
        return Acted(run, w, compass, run.ui.MouseExit(compass));
    }
    if (w.size() < 2 || form == 3)
        return Step::Usage;
    // The verb is known by now, so "mouse move 3" is answered with the usage of "move" alone.
    if (w.size() != 4)
        return run.FailForm(form);
    long long x = 0, y = 0;
    // Both numbers must fit a short, which makes the casts below exact. Negative points and points
    // beyond the compass are let through to the driver.
    if (!ReadInteger(w[2], INT16_MIN, INT16_MAX, x) || !ReadInteger(w[3], INT16_MIN, INT16_MAX, y))
        return run.Fail("bad point " + Shown(w[2]) + " " + Shown(w[3]) + " (expected two integers " +
                        Decimal(INT16_MIN) + ".." + Decimal(INT16_MAX) + ")");
    if (run.NeedPalette() == nullptr)
        return Step::Stop;
    const short sx = static_cast<short>(x), sy = static_cast<short>(y);
    const DG::Driver::Result r = form == 0   ? run.ui.MouseDown(compass, sx, sy)
                                 : form == 1 ? run.ui.MouseMove(compass, sx, sy)
                                             : run.ui.MouseUp(compass, sx, sy);
    return Acted(run, w, compass, r);
}

// render FILE.svg [scale=S]
Step DoRender(ScenarioRun& run, const Words& w) {
    if (w.size() < 2 || w.size() > 3)
        return Step::Usage;
    const std::string& file = w[1].text;
    // At least one character must stand before the ending: ".svg" is refused and "a.svg" passes.
    // The length test comes first because the subtraction would wrap around for shorter names. The
    // ending is case sensitive.
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".svg") != 0)
        return run.Fail("the picture's file name must end in .svg, got " + Shown(w[1]));
    SvgOptions options;
    if (w.size() == 3) {
        const std::string& word = w[2].text;
        // The prefix is tested before substr(6), which would throw for a word shorter than six
        // characters. From "scale=2" it leaves "2" to be read.
        if (w[2].quoted || word.rfind("scale=", 0) != 0 ||
            !ReadReal(std::string_view(word).substr(6), 0.25, 16, options.scale))
            return run.Fail("bad scale " + Shown(w[2]) + " (expected scale=S, S from 0.25 to 16)");
    }
    // An open dialog is in front of the palette: it is what a person sees.
    DG::Dialog* dialog = DG::Driver::RunningModal();
    if (dialog == nullptr)
        dialog = run.ui.Palette();
    if (dialog == nullptr)
        return run.Fail("nothing to render: no dialog is open and no palette is open (menu 32501 or "
                        "palette-message 6 opens it)");
    // Carries out repaints still waiting, so the picture shows the items after the lines before
    // this one.
    run.ui.PaintPending();
    options.dark = run.host.switches.darkTheme;
    std::string error;
    std::filesystem::path path;
    if (!run.Path(file, path))
        return run.Fail("the file name is not UTF-8 text");
    // The arguments, the dialog and the path have all been checked by now, so a bad line writes no
    // file.
    if (!WriteDialogSvg(*dialog, options, path, error))
        return run.Fail(error);
    return Step::Next;
}

// ---- expectations ----------------------------------------------------------------------------

// expect palette visible|hidden|none, expect palette ITEM WHAT [VALUE]
Step ExpectPalette(ScenarioRun& run, const Words& w) {
    DG::Palette* palette = run.ui.Palette();
    if (w.size() == 3 && (Is(w[2], "visible") || Is(w[2], "hidden") || Is(w[2], "none"))) {
        // Having no palette is a valid answer here and may be what the line expects, so this form
        // does not call NeedPalette.
        const std::string found = palette == nullptr ? "none" : palette->IsVisible() ? "visible" : "hidden";
        run.Expect(found == w[2].text, "palette " + w[2].text, found);
        return Step::Next;
    }
    // Usage goes back to DoExpect, which prints this expectation's own usage and stops the run.
    if (w.size() < 4 || w.size() > 5 || w[3].quoted)
        return Step::Usage;
    const std::string& what = w[3].text;
    const bool state = what == "checked" || what == "unchecked" || what == "enabled" || what == "disabled";
    const bool valued = what == "text" || what == "value" || what == "selected" || what == "icon";
    // A state word ends the line, and the other words need one value. "expect palette ITEM checked
    // yes" has five words and is refused, as is "expect palette ITEM text" with four.
    if ((state && w.size() != 4) || (valued && w.size() != 5) || (!state && !valued))
        return Step::Usage;
    short id = 0;
    if (ReadItem(run, w[2], id) != Step::Next)
        return Step::Stop;
    const std::string name = w[2].text;
    const std::string expected = "palette " + name + " " + what;
    // Reads the expectation's value first, so a malformed line is told so with or without a palette.
    double number = 0;
    int decimals = 0;
    long long integer = 0;
    if (what == "value" && (w[4].quoted || !ReadExpectedDegrees(w[4].text, number, decimals)))
        return run.Fail("bad value " + Shown(w[4]) +
                        " (expected a number with at most 12 decimals, no exponent)");
    // Starts from 0, unlike choose, so that a popup with no entry chosen can be expected.
    if (what == "selected" && !ReadInteger(w[4], 0, INT16_MAX, integer))
        return run.Fail("bad entry " + Shown(w[4]) + " (expected " + IntegerRange(0, INT16_MAX) + ")");
    if (what == "icon" && !ReadInteger(w[4], INT16_MIN, INT16_MAX, integer))
        return run.Fail("bad icon " + Shown(w[4]) + " (expected " + IntegerRange(INT16_MIN, INT16_MAX) + ")");
    // Called for its message: palette was fetched at the top and nothing since then has changed
    // it.
    if (run.NeedPalette() == nullptr)
        return Step::Stop;
    DG::Driver::ItemInfo item;
    // A missing item stops the run instead of counting as a failed expectation.
    if (!DG::Driver::GetItem(*palette, id, item))
        return run.Fail("the palette has no " + name);
    using T = DG::ItemType;
    // Asking an item for something its type does not have is a mistake in the scenario, so it
    // fails the line and the callers return Stop. The last text serves both "checked" and
    // "unchecked". "text" and the enabled states apply to every type and skip this test.
    auto kindFits = [&](bool fits) {
        const char* lacks = what == "value"      ? "has no value"
                            : what == "selected" ? "has no entries"
                            : what == "icon"     ? "shows no icon"
                                                 : "has no checked state";
        if (!fits)
            run.Fail(name + " is a " + DG::Driver::TypeName(item.type) + ", which " + lacks);
        return fits;
    };
    if (what == "text") {
        std::string text = item.text;
        // A popup's text is its chosen entry, counted from 1: with entries "a", "b", "c" and
        // selected 2 it is "b". For 0 or a number past the end the text is empty, and the range
        // test keeps the index inside the list.
        if (item.type == T::PopUp)
            text = item.selected >= 1 && static_cast<std::size_t>(item.selected) <= item.entries.size()
                       ? item.entries[static_cast<std::size_t>(item.selected - 1)]
                       : std::string();
        run.Expect(text == w[4].text, expected + " " + QuoteBytes(w[4].text), QuoteBytes(text));
    } else if (what == "value") {
        if (!kindFits(item.type == T::RealEdit))
            return Step::Stop;
        // Both numbers are written with the decimals the line gave and compared as text, so the
        // scenario picks the precision: an expected 12.50 matches a value of 12.504 but not 12.52.
        const std::string found = FormatFixed(item.value, decimals);
        run.Expect(found == FormatFixed(number, decimals), expected + " " + w[4].text, found);
    } else if (what == "checked" || what == "unchecked") {
        if (!kindFits(item.type == T::CheckBox))
            return Step::Stop;
        const std::string found = item.checked ? "checked" : "unchecked";
        run.Expect(found == what, "palette " + name + " " + what, found);
    } else if (what == "enabled" || what == "disabled") {
        const std::string found = item.enabled ? "enabled" : "disabled";
        run.Expect(found == what, "palette " + name + " " + what, found);
    } else if (what == "selected") {
        if (!kindFits(item.type == T::PopUp))
            return Step::Stop;
        run.Expect(item.selected == integer, expected + " " + w[4].text, Decimal(item.selected));
    } else {
        if (!kindFits(item.type == T::Icon || item.type == T::IconButton))
            return Step::Stop;
        run.Expect(item.icon == integer, expected + " " + w[4].text, Decimal(item.icon));
    }
    // Also reached when the expectation did not hold: Expect has noted it, and the run goes on to
    // end with status 1.
    return Step::Next;
}

// The second text of the last alert: what it says.
Step ExpectAlert(ScenarioRun& run, const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    // Only the latest alert is looked at, and it is not removed here, so two lines may expect the
    // same one.
    const auto& alerts = run.ui.Alerts();
    // "no alert" stands without quotes, so it cannot be mistaken for an alert with that text.
    const std::string found = alerts.empty() ? "no alert" : QuoteBytes(alerts.back().texts[1]);
    // The empty test must come first, as back() on an empty list is undefined.
    run.Expect(!alerts.empty() && alerts.back().texts[1] == w[2].text, "alert " + QuoteBytes(w[2].text),
               found);
    return Step::Next;
}

// ---- printing --------------------------------------------------------------------------------

std::string ColourText(const Gfx::Color& c) {
    return Decimal(c.GetRed()) + "," + Decimal(c.GetGreen()) + "," + Decimal(c.GetBlue()) + "," +
           Decimal(c.GetAlpha());
}

// Written with at most three decimals, to keep tiny differences in the arithmetic out of the
// transcript.
std::string PointText(const NewDisplay::Point& p) {
    return FormatTrimmed(p.x, 3) + "," + FormatTrimmed(p.y, 3);
}

void PrintPalette(ScenarioRun& run) {
    // Used without a null check because the row is added with needsPalette set, so DoPrint has
    // made sure that a palette is open.
    DG::Palette& palette = *run.ui.Palette();
    const DG::Driver::DialogInfo info = DG::Driver::GetDialogInfo(palette);
    std::ostream& out = run.out;
    // The docked and items-disabled marks appear only when they hold, while visible or hidden is
    // always written.
    out << "palette: " << (info.visible ? "visible" : "hidden") << (info.docked ? " docked" : "")
        << (info.itemsDisabled ? " items-disabled" : "") << " " << QuoteBytes(info.title) << "\n";
    using T = DG::ItemType;
    // Keeps the order GetItems gives, unlike the dialog's printout, which sorts by position.
    for (const DG::Driver::ItemInfo& item : DG::Driver::GetItems(palette)) {
        out << "palette " << PaletteItemLabel(item.id) << ":";
        switch (item.type) {
        case T::LeftText:
        case T::Button:
            out << " " << QuoteBytes(item.text);
            break;
        case T::RealEdit:
            // The text and the number are printed side by side, as what the field shows and the
            // value it holds are kept separately.
            out << " " << QuoteBytes(item.text) << " value=" << FormatFixed(item.value, 4);
            break;
        case T::CheckBox:
            out << " " << QuoteBytes(item.text) << (item.checked ? " checked" : " unchecked");
            break;
        case T::PopUp: {
            // With nothing chosen, a popup of three entries prints selected=0 "" of 3, so the line
            // has the same parts in both cases.
            const bool any =
                item.selected >= 1 && static_cast<std::size_t>(item.selected) <= item.entries.size();
            out << " selected=" << Decimal(item.selected) << " "
                << QuoteBytes(any ? item.entries[static_cast<std::size_t>(item.selected - 1)] : std::string())
                << " of " << Decimal(static_cast<long long>(item.entries.size()));
            break;
        }
        case T::IconButton:
        case T::Icon:
            out << " icon=" << Decimal(item.icon);
            break;
        // Has no text or value to print here, so its line shows only whether it is enabled.
        case T::UserItem:
            break;
        }
        out << (item.enabled ? " enabled" : " disabled") << "\n";
    }
}

void PrintCompass(ScenarioRun& run) {
    std::ostream& out = run.out;
    DG::Driver::ItemInfo item;
    // A missing item and one that was never painted give the same line. The test on paints reads
    // item only after GetItem has filled it.
    if (!DG::Driver::GetItem(*run.ui.Palette(), Compass(), item) || item.paints == 0) {
        out << "compass: not painted\n";
        return;
    }
    out << "compass: " << Decimal(static_cast<long long>(item.lastPaint.size())) << " primitives\n";
    using Kind = NewDisplay::Primitive::Kind;
    // Prints the last paint that took place and asks for no new one, whereas render carries out
    // waiting repaints first.
    for (const NewDisplay::Primitive& p : item.lastPaint) {
        switch (p.kind) {
        case Kind::Line:
            out << "compass line";
            for (const NewDisplay::Point& point : p.points)
                out << " " << PointText(point);
            out << " colour=" << ColourText(p.foreground) << " width=" << FormatTrimmed(p.lineWidth, 3)
                << "\n";
            break;
        case Kind::Polygon:
            out << "compass polygon";
            for (const NewDisplay::Point& point : p.points)
                out << " " << PointText(point);
            // A polygon is told by its background colour, as it is filled; lines and arcs use the
            // foreground colour and a width.
            out << " fill=" << ColourText(p.background) << "\n";
            break;
        case Kind::Arc:
            out << "compass arc centre=" << PointText(p.centre) << " radius=" << FormatTrimmed(p.radius, 3)
                << " from=" << FormatFixed(p.startAngle, 4) << " to=" << FormatFixed(p.endAngle, 4)
                << " colour=" << ColourText(p.foreground) << " width=" << FormatTrimmed(p.lineWidth, 3)
                << "\n";
            break;
        }
    }
}

} // namespace

// Places have to be unique only within one kind of row, so the command palette-message and the
// printable compass can both take 100, and palette can be both an expectation and a printable.
void AddUiCommands(Registry& r) {
    r.AddCommand(
        {100, "palette-message", {{"CODE", "(the host sends the palette a message)"}}, &DoPaletteMessage});
    r.AddCommand({110,
                  "click",
                  {{"ITEM", "(a person clicks a checkbox, a button or a text of the palette)"}},
                  &DoClick});
    r.AddCommand(
        {120,
         "type",
         {{"ITEM \"TEXT\"", "(the field's text becomes TEXT as a person types it: one value change)"}},
         &DoType});
    r.AddCommand({130, "choose", {{"ITEM N", "(the popup's entry N, from 1)"}}, &DoChoose});
    // The empty usage makes WithUsage show the bare name.
    r.AddCommand({140, "closebox", {{"", "(the palette's close box)"}}, &DoCloseBox});
    // The order of these forms is fixed: DoMouse picks them by index, 0 for down to 3 for exit,
    // when it reports a wrong number of words.
    r.AddCommand({150,
                  "mouse",
                  {{"down X Y", "(over the compass, in its own coordinates: 0 0 is its top left)"},
                   {"move X Y", ""},
                   {"up X Y", ""},
                   {"exit", "(the mouse leaves the compass)"}},
                  &DoMouse});
    r.AddCommand(
        {160,
         "render",
         {{"FILE.svg [scale=S]", "(a picture of the open dialog, or else the palette, as it looks now; "
                                 "FILE is taken from the scenario's folder, S from 0.25 to 16, 1 by "
                                 "default)"}},
         &DoRender});

    // An expectation has a single usage string, so its alternatives are written out here instead
    // of as separate forms.
    r.AddExpectation({70, "palette",
                      "visible|hidden|none | ITEM text \"TEXT\" | ITEM value NUMBER | ITEM "
                      "checked|unchecked|enabled|disabled | ITEM selected N | ITEM icon ID",
                      &ExpectPalette});
    r.AddExpectation({80, "alert", "\"TEXT\"", &ExpectAlert});

    // The last value makes DoPrint fail the line when no palette is open; both printers
    // dereference the palette and depend on it.
    r.AddPrintable({90, "palette", &PrintPalette, true});
    r.AddPrintable({100, "compass", &PrintCompass, true});
}

} // namespace nordlint::host::scenario
