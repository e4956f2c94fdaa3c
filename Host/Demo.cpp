/*
 * Supplies a whole scripted session as one string, one command per line. The commands build on
 * each other: menu 32500 flips between the two norths, so each expect line holds only after the
 * flips and place commands above it. Adding, dropping or moving one changes the results further
 * down.
 */
#include "Demo.hpp"

namespace nordlint::host {

const char* DemoScenario() {
    // In a raw literal the \" and \n below stay as backslash pairs for the scenario's reader. The
    // 92.1794 is derived: 90 less the convergence 7.8206 gives 82.1794, plus the 10° turn;
    // switching back adds 7.8206 and gives 100.0000.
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

say "A project in Munich lies outside Czechia and Slovakia: the switch is refused."
project new
place lat=48.1372 lon=11.5756 north=90
print convergence
menu 32500
expect north 90
)";
}

} // namespace nordlint::host
