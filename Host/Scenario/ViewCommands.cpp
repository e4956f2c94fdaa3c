// The project's views, windows and the add-on's stored data: the View Map and its views, the
// windows a person opens and switches to, and the data the add-on keeps in the project (its
// view table among it); what is expected of that data, and how it and the views print.
#include "Host/Scenario/ScenarioRun.hpp"
#include "Host/Scenario/StandardCommands.hpp"
#include "Host/Scenario/Values.hpp"
#include "Resources/StoredData.hpp"

#include <ostream>

namespace nordlint::host::scenario {
namespace {

// One table serves both viewtable and data, for reading the words and for the usage text. The
// range that counts comes from the type of dataVersion, through the ReadInteger template; kInt32
// only words the message, so the two must agree.
const Setting<StoredAddOnData> kDataSettings[] = {
    {"version", "N", kInt32,
     [](StoredAddOnData& d, std::string_view t) { return ReadInteger(t, d.dataVersion); }},
};

// ---- commands --------------------------------------------------------------------------------

Step DoView(ScenarioRun& run, const Words& w) {
    if (w.size() >= 2 && Is(w[1], "add")) {
        // The number given to FailForm is the form's place in the list AddViewCommands registers:
        // 0 for add, 1 for open. Reordering that list means changing these numbers too.
        if (w.size() != 5)
            return run.FailForm(0);
        if (run.NoProject())
            return Step::Stop;
        ViewMapItem item;
        if (!ReadGuid(w[2], item.guid))
            return run.Fail("bad view GUID " + Shown(w[2]));
        item.nameUtf8 = w[3].text;
        const std::string& window = w[4].text;
        // The prefix test must come before the read, since substr(7) throws on a text shorter than
        // seven characters. From window=3:GUID, ReadWindow gets 3:GUID.
        if (w[4].quoted || window.rfind("window=", 0) != 0 ||
            !ReadWindow(std::string_view(window).substr(7), item.window))
            return run.Fail("expected window=TYPE:GUID, got " + Shown(w[4]));
        run.host.AddView(item);
        return Step::Next;
    }
    if (w.size() >= 2 && Is(w[1], "open")) {
        if (w.size() != 3)
            return run.FailForm(1);
        if (run.NoProject())
            return Step::Stop;
        GS::Guid guid;
        if (!ReadGuid(w[2], guid))
            return run.Fail("bad view GUID " + Shown(w[2]));
        if (!run.host.OpenViewFromMap(guid))
            return run.Fail("the View Map has no view " + w[2].text);
        return Step::Next;
    }
    return Step::Usage;
}

// The form and the window text are checked before the project, so a malformed line is reported as
// such even when no project is open.
Step DoWindow(ScenarioRun& run, const Words& w) {
    const bool open = w.size() >= 2 && Is(w[1], "open");
    if (!open && !(w.size() >= 2 && Is(w[1], "switch")))
        return Step::Usage;
    WindowRef window;
    if (w.size() != 3 || w[2].quoted)
        return run.FailForm(open ? 0 : 1);
    if (!ReadWindow(w[2].text, window))
        return run.Fail("bad window " + Shown(w[2]) + " (expected TYPE:GUID)");
    if (run.NoProject())
        return Step::Stop;
    if (open)
        run.host.OpenWindow(window);
    else if (!run.host.SwitchToWindow(window))
        return run.Fail("window " + w[2].text + " is not open");
    return Step::Next;
}

// Shared by viewtable and data, which differ only in where the text stands: textAt is its index in
// the line, and the words after it are settings.
Step StoreData(ScenarioRun& run, const std::string& name, const Words& w, std::size_t textAt) {
    if (run.NoProject())
        return Step::Stop;
    StoredAddOnData data;
    data.dataVersion = StoredDataVersion;
    data.platformSign = StoredPlatformSign;
    // The text is stored with a closing NUL, so "abc" becomes four bytes. ExpectStored adds the
    // same byte before it compares; change both together.
    data.bytes = w[textAt].text + std::string(1, '\0');
    // The settings go over the defaults set above, so version=N wins over StoredDataVersion. They
    // are applied to a local value, and a bad one leaves the project's entry as it was.
    std::string error = ApplySettings(w, textAt + 1, "stored data", kDataSettings, data);
    if (!error.empty())
        return run.Fail(error);
    // An entry already under this name is replaced whole, not merged.
    run.host.CurrentProject().addOnData[Utf8ToUtf16(name)] = data;
    return Step::Next;
}

// viewtable set "TEXT" [version=N]
Step DoViewTable(ScenarioRun& run, const Words& w) {
    if (w.size() < 3 || w.size() > 4 || !Is(w[1], "set"))
        return Step::Usage;
    // Here the table's name is fixed, so the text is word 2; in DoData the name takes that place
    // and the text is word 3.
    return StoreData(run, ViewNorthTableName, w, 2);
}

// data set NAME "TEXT" [version=N]
Step DoData(ScenarioRun& run, const Words& w) {
    if (w.size() < 4 || w.size() > 5 || !Is(w[1], "set"))
        return Step::Usage;
    return StoreData(run, w[2].text, w, 3);
}

// ---- expectations ----------------------------------------------------------------------------

// A bare none means no entry; a quoted "none" is the text none.
Step ExpectStored(ScenarioRun& run, const std::string& name, const std::string& what,
                  const ScenarioWord& text) {
    if (run.NoProject())
        return Step::Stop;
    const auto& all = run.host.CurrentProject().addOnData;
    // Looked up with find, because operator[] would create the very entry whose absence may be
    // expected.
    auto it = all.find(Utf8ToUtf16(name));
    // A missing entry shows as a bare none, while a stored text none shows in quotes with its
    // closing \0, so a message tells the two apart.
    std::string found = it == all.end() ? "none" : QuoteBytes(it->second.bytes);
    if (Is(text, "none")) {
        run.Expect(it == all.end(), what + " none", found);
    } else {
        const std::string want = text.text + std::string(1, '\0');
        // The end test guards the dereference after it. The comparison covers every byte, so an
        // entry stored without the closing NUL does not match.
        run.Expect(it != all.end() && it->second.bytes == want, QuoteBytes(want), found);
    }
    return Step::Next;
}

Step ExpectData(ScenarioRun& run, const Words& w) {
    if (w.size() != 4)
        return Step::Usage;
    // Words 0 and 1 lead up to the arguments, so the name is word 2 and the text word 3.
    // ExpectViewTable takes no name and finds its text at word 2.
    return ExpectStored(run, w[2].text, "data", w[3]);
}

Step ExpectViewTable(ScenarioRun& run, const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    return ExpectStored(run, ViewNorthTableName, "viewtable", w[2]);
}

// ---- printing --------------------------------------------------------------------------------

void PrintData(ScenarioRun& run) {
    // Printing without a project is not a failure: it writes a line saying so, where the commands
    // stop through NoProject.
    if (!run.host.IsProjectOpen()) {
        run.out << "data: no project\n";
        return;
    }
    const auto& all = run.host.CurrentProject().addOnData;
    if (all.empty())
        run.out << "data: none\n";
    for (const auto& [name, d] : all)
        run.out << "data " << Utf16ToUtf8(name) << ": version=" << Decimal(d.dataVersion)
                << " sign=" << Hex(static_cast<std::uint32_t>(d.platformSign), 4) << " "
                << QuoteBytes(d.bytes) << "\n";
}

void PrintViews(ScenarioRun& run) {
    if (!run.host.IsProjectOpen()) {
        run.out << "views: no project\n";
        return;
    }
    const Project& p = run.host.CurrentProject();
    for (const auto& v : p.viewMap)
        run.out << "view " << GuidText(v.guid) << " " << QuoteBytes(v.nameUtf8)
                << " window=" << Decimal(v.window.typeCode) << ":" << GuidText(v.window.database) << "\n";
    // Without an active window this line is left out, whereas the viewtable line below is printed
    // even when there is no entry, as none.
    if (p.hasActiveWindow)
        run.out << "active window " << Decimal(p.activeWindow.typeCode) << ":"
                << GuidText(p.activeWindow.database) << "\n";
    auto it = p.addOnData.find(Utf8ToUtf16(ViewNorthTableName));
    run.out << "viewtable: " << (it == p.addOnData.end() ? std::string("none") : QuoteBytes(it->second.bytes))
            << "\n";
}

} // namespace

void AddViewCommands(Registry& r) {
    r.AddCommand({170, "view", {{"add GUID \"NAME\" window=TYPE:GUID", ""}, {"open GUID", ""}}, &DoView});
    r.AddCommand({180, "window", {{"open TYPE:GUID", ""}, {"switch TYPE:GUID", ""}}, &DoWindow});
    // SettingsUsage turns the table into [version=N], so a setting added to kDataSettings shows up
    // in the usage of both commands. The word limits in DoViewTable and DoData would have to grow
    // with it.
    r.AddCommand({190, "viewtable", {{"set \"TEXT\" " + SettingsUsage(kDataSettings), ""}}, &DoViewTable});
    r.AddCommand({200, "data", {{"set NAME \"TEXT\" " + SettingsUsage(kDataSettings), ""}}, &DoData});

    r.AddExpectation({30, "data", "NAME \"TEXT\"|none", &ExpectData});
    r.AddExpectation({60, "viewtable", "\"TEXT\"|none", &ExpectViewTable});

    r.AddPrintable({20, "data", &PrintData, false});
    r.AddPrintable({70, "views", &PrintViews, false});
}

} // namespace nordlint::host::scenario
