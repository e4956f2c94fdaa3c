/*
 * Supplies the built-in demo session: two scripts in the scenario language, the Czech wording of
 * their narration, and a temporary profile folder for the run. The scripts are written once, with
 * English narration; a request for either goes through Narrated, which copies the script and, for
 * Czech, swaps its `say` lines by exact text match. Commands and expectations stay the same in
 * both languages. The second script continues the first, so it belongs after it in one run.
 */
#include "Demo.hpp"

#include "Host/System/SafeFile.hpp"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace nordlint::host {

DemoProfile::DemoProfile() : path(MakeFreshFolder("nordlint-demo-profile", error)) {}

// Removal errors land in `ec` and are dropped: a destructor is noexcept by default, so a
// filesystem exception leaving it would end the program. A folder that can't be deleted stays
// behind without a message.
DemoProfile::~DemoProfile() {
    std::error_code ec;
    // An empty path means no folder was made, so there is nothing to delete.
    if (!path.empty())
        std::filesystem::remove_all(path, ec);
}

namespace {

// The demo's narration for a Czech user, beside the English line it stands for in the script.
// clang-format off
constexpr std::pair<const char*, const char*> kCzechNarration[] = {
    {R"(A family house in Prague, drawn on the cadastral map: project north = the S-JTSK grid axis.)",
     R"(Rodinný dům v Praze, kreslený na katastrální mapě: sever projektu = osa souřadnicové sítě S-JTSK.)"},
    {R"(For a sun study the architect chooses \"Použít skutečný sever\".)",
     R"(Pro studii oslunění architekt zvolí „Použít skutečný sever“.)"},
    {R"(Back to cartographic north: the recorded convergence is added back exactly.)",
     R"(Zpět ke kartografickému severu: zapamatovaná meridiánová konvergence se přesně přičte zpět.)"},
    {R"(True north again; the site plan is then turned by 10° in the host's own Location dialog.)",
     R"(Znovu skutečný sever; situace se pak otočí o 10° přímo v dialogu Umístění projektu.)"},
    {R"(Switching back adds the recorded convergence to the angle the host holds.)",
     R"(Přepnutí zpět přičte zapamatovanou konvergenci k úhlu, který je v projektu nastaven.)"},
    {R"(Two views keep their own north: the situation in cartographic, the sun study in true north.)",
     R"(Dva pohledy si drží vlastní sever: situace kartografický, studie oslunění skutečný.)"},
    {R"(Switching to the situation's tab, then back to the sun study:)",
     R"(Přepnutí na kartu situace a pak zpět na studii oslunění:)"},
    {R"(The palette \"Nastavení severu\" (menu 32501), opened over the situation in cartographic north.)",
     R"(Paleta „Nastavení severu“ (nabídka 32501), otevřená nad situací v kartografickém severu.)"},
    {R"(Typing 95 into the angle field: the checkbox label follows at once, the project after a pause.)",
     R"(Zápis 95 do pole úhlu: popisek zaškrtávacího pole se změní hned, projekt po krátké prodlevě.)"},
    {R"(Dragging the compass turns cartographic north in whole degrees; releasing applies it.)",
     R"(Tažení severky otáčí kartografický sever po celých stupních; po uvolnění se použije.)"},
    {R"(Back to 90° by typing, then true north with the palette's checkbox (the angle is applied first).)",
     R"(Zápisem zpět na 90°, pak skutečný sever zaškrtávacím polem palety (nejprve se použije úhel).)"},
    {R"(Opening the situation again brings back its north; a new visualisation view is given true north.)",
     R"(Opětovné otevření situace vrátí její sever; nový pohled vizualizace dostane skutečný sever.)"},
    {R"(The explanation behind the information button.)",
     R"(Vysvětlení, které nabízí informační tlačítko.)"},
    {R"(The same palette in the dark theme, then closed with its menu command.)",
     R"(Stejná paleta v tmavém vzhledu, pak zavřená svým příkazem v nabídce.)"},
    {R"(A project in Munich lies outside Czechia and Slovakia: the switch is refused.)",
     R"(Projekt v Mnichově leží mimo Česko a Slovensko: přepnutí se odmítne.)"},
    {R"(Once per load the add-on asks whether a newer version is out; here a local server says 0.2.)",
     R"(Po každém načtení se doplněk jednou zeptá, zda vyšla novější verze; zde místní server odpoví 0.2.)"},
    {R"(After the next load the same version stays silent; a newer one is announced again.)",
     R"(Po dalším načtení o téže verzi mlčí; novější verzi opět ohlásí.)"},
};
// clang-format on

// The script with each narration line in the language given.
std::string Narrated(const char* script, Language language) {
    std::string text = script;
    // Every language but Czech gets the English script unchanged; a further one needs its own
    // table and a branch here.
    if (language != Language::Czech)
        return text;
    for (const auto& [english, czech] : kCzechNarration) {
        // The search text is the whole line with its command, quotes and newline, so a sentence
        // can't match inside a longer one. Table and scripts are both raw strings, so `\"` is a
        // backslash and a quote in each and compares equal.
        const std::string line = std::string("say \"") + english + "\"\n";
        // Finds the first occurrence only: a narration line used twice in a script would turn
        // Czech once.
        const std::size_t at = text.find(line);
        // A miss is normal, as both scripts share the table and each lacks the other's lines. A
        // line edited in the script but not in the table is passed over just as silently and stays
        // English, so change both together.
        if (at != std::string::npos)
            text.replace(at, line.size(), std::string("say \"") + czech + "\"\n");
    }
    return text;
}

const char* kDemoScenario = R"(# tolvo. Nordlint in a simulated Archicad session.
say "A family house in Prague, drawn on the cadastral map: project north = the S-JTSK grid axis."
project new
place lat=50.0755 lon=14.4378 north=90
print convergence
print place

say "For a sun study the architect chooses \"Použít skutečný sever\"."
menu 32500
print data
print menus
view3d sunkind=1 sun=site
print view3d

say "Back to cartographic north: the recorded convergence is added back exactly."
menu 32500
expect north 90.0000

say "True north again; the site plan is then turned by 10° in the host's own Location dialog."
say "Switching back adds the recorded convergence to the angle the host holds."
menu 32500
place north=92.1794
menu 32500
expect north 100.0000

say "Two views keep their own north: the situation in cartographic, the sun study in true north."
view add 5E0A1C00-0000-4000-8000-000000000001 "Situace – katastrální mapa" window=1:D0000000-0000-4000-8000-000000000001
view add 5E0A1C00-0000-4000-8000-000000000002 "Oslunění – 21. června 15:00" window=4:D0000000-0000-4000-8000-000000000002
viewtable set "NLTV1\n5E0A1C00-0000-4000-8000-000000000001 1\n5E0A1C00-0000-4000-8000-000000000002 2\n"
view open 5E0A1C00-0000-4000-8000-000000000001
view open 5E0A1C00-0000-4000-8000-000000000002
say "Switching to the situation's tab, then back to the sun study:"
window switch 1:D0000000-0000-4000-8000-000000000001
window switch 4:D0000000-0000-4000-8000-000000000002
print views

say "The palette \"Nastavení severu\" (menu 32501), opened over the situation in cartographic north."
window switch 1:D0000000-0000-4000-8000-000000000001
menu 32501
render palette-1-opened.svg
print palette

say "Typing 95 into the angle field: the checkbox label follows at once, the project after a pause."
type angleEdit "95"
idle 1s
expect north 95
render palette-2-typed.svg

say "Dragging the compass turns cartographic north in whole degrees; releasing applies it."
mouse down 32 2
mouse move 12 8
render palette-3-dragging.svg
mouse up 10 10
expect north 135

say "Back to 90° by typing, then true north with the palette's checkbox (the angle is applied first)."
type angleEdit "90"
click trueNorthCheck
expect north 82.1794
render palette-4-true-north.svg

say "Opening the situation again brings back its north; a new visualisation view is given true north."
view open 5E0A1C00-0000-4000-8000-000000000001
expect north 90
view add 5E0A1C00-0000-4000-8000-000000000003 "Vizualizace – zahrada" window=4:D0000000-0000-4000-8000-000000000003
view open 5E0A1C00-0000-4000-8000-000000000003
choose viewChoicePopup 3
expect north 82.1794
render palette-5-view-choice.svg
print views

say "The explanation behind the information button."
click infoButton

say "The same palette in the dark theme, then closed with its menu command."
host dark on
palette-message 2
palette-message 3
render palette-6-dark.svg
host dark off
menu 32501
expect palette none

say "A project in Munich lies outside Czechia and Slovakia: the switch is refused."
project new
place lat=48.1372 lon=11.5756 north=90
print convergence
menu 32500
expect north 90
)";

// The manifest is set before `restart` because the add-on asks once per load, and `idle 15s` gives
// it time to do so. Skipping 0.2 keeps the second load silent; 0.3 is announced, and closing that
// dialog leaves the skipped version at 0.2. The expected dialog text names the add-on's own
// version, 0.1, so a new add-on version means editing it here. That text is Czech in either
// narration language, since Narrated changes `say` lines only.
const char* kDemoUpdateSection = R"(
say "Once per load the add-on asks whether a newer version is out; here a local server says 0.2."
manifest serve 200 "{\"nazev\": \"tolvo. Nordlint\", \"verze\": \"0.2\"}"
restart
idle 15s
render update-1-announced.svg
dialog click pageLink
dialog click dontRemindButton
expect skipped "0.2"

say "After the next load the same version stays silent; a newer one is announced again."
restart
idle 15s
expect dialog none
manifest serve 200 "{\"verze\": \"0.3\"}"
restart
idle 15s
expect dialog messageText text "Je k dispozici nová verze 0.3 doplňku tolvo. Nordlint (máte 0.1). Stáhněte si ji na stránce:"
dialog click closeButton
expect skipped "0.2"
)";

} // namespace

std::string DemoScenario(Language language) {
    return Narrated(kDemoScenario, language);
}

// This text begins with a newline and the main script ends with one, so the two can be joined
// directly without running lines together.
std::string DemoUpdateSection(Language language) {
    return Narrated(kDemoUpdateSection, language);
}

} // namespace nordlint::host
