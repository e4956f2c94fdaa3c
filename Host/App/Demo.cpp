/*
 * Supplies what the demo session runs on: a throwaway profile folder that lives as long as its
 * DemoProfile object, and two pieces of scenario text. The texts are plain script for the scenario
 * runner, played in one host session when they are joined, so each command starts from the state
 * the previous ones left. The expect lines double as checks, so a changed angle or command earlier
 * in the text can make a later expectation fail.
 */
#include "Demo.hpp"

#include "Host/System/SafeFile.hpp"

#include <filesystem>
#include <system_error>

namespace nordlint::host {

DemoProfile::DemoProfile() : path(MakeFreshFolder("nordlint-demo-profile", error)) {}

DemoProfile::~DemoProfile() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor; the code is then dropped and whatever could not be removed stays on disk.
    std::error_code ec;
    // An empty path means that no folder was made, so there is nothing to remove.
    if (!path.empty())
        std::filesystem::remove_all(path, ec);
}

// The angles hang together through one recorded convergence: 90 turns into 82.1794, a difference
// of 7.8206, and after the site plan is turned to 92.1794 the way back gives 92.1794 + 7.8206 =
// 100.0000. Changing the coordinates of the Prague place changes these numbers. In a raw string
// the \" and \n reach the runner as two characters each, and a closing parenthesis directly
// followed by a quote would end the text.
const char* DemoScenario() {
    return R"(# tolvo. Nordlint in a simulated Archicad session.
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
}

// The literal opens with a line break, so it can be appended straight to the main scenario. The
// steps lean on each other: 0.2 is skipped with dontRemindButton, which is why the next load is
// expected to show no dialog; 0.3 is then announced, and closing that dialog must leave the
// skipped version at 0.2.
const char* DemoUpdateSection() {
    return R"(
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
}

} // namespace nordlint::host
