/*
 * Sets up a simulated host with the add-on loaded and started, and drives it through scenario
 * text. SetUp builds the parts in the order they depend on each other and TearDown takes them down
 * in reverse. Tests call Run or OpenPalette, then read the status, the two streams or the host.
 * Both streams hold the latest run only.
 */
#include "tests/host/PaletteHost.hpp"

#include "Host/Scenario/Words.hpp"
#include "tests/module/ModulePaths.hpp"

#include <stdexcept>

namespace nordlint::host::testing {

// A pointer to a literal is ready before any dynamic initialisation, so tables in other files can
// use it while they are being built. A std::string here might not be constructed yet.
const char* const kPrague = "project new\nplace lat=50.0755 lon=14.4378 north=90\n";

// Adds a view and opens it in one window. The name is quoted here, so callers pass it raw, quotes
// and markup included.
std::string OpenView(const std::string& name) {
    return "view add 5E0A1C00-0000-4000-8000-000000000001 " + QuoteBytes(name) +
           " window=1:D0000000-0000-4000-8000-000000000001\n"
           "view open 5E0A1C00-0000-4000-8000-000000000001\n";
}

const char* const kExplanation =
    "Kartografický (síťový) sever je svislá osa sítě S-JTSK – podle něj jsou orientované katastrální mapy, "
    "podklady ČÚZK a georeference IFC. Skutečný (zeměpisný) sever je od něj pootočený po směru hodinových "
    "ručiček o meridiánovou konvergenci: v ČR 4,5–9,6°, v SR asi 2–6°. Doplněk ji počítá ze zeměpisné šířky "
    "a délky v Umístění, mimo ČR a SR sever nemění.\n\n"
    "Pro situace a podklady ponechte kartografický sever. Pro oslunění, stíny a vizualizace se sluncem "
    "zapněte Použít skutečný sever.\n\n"
    "Archicad má jeden sever pro celý projekt. Ve skutečném severu platí souřadnice S-JTSK jen v geodetickém "
    "bodě – nevkládejte podklady, neodečítejte souřadnice a neexportujte IFC. Natočí se i Severka s volbou "
    "dodržet sever projektu a BIMx se exportuje se severem nastaveným v okamžiku exportu. Krok Zpět přepnutí "
    "nevrátí, přepněte znovu.\n\n"
    "Volbu V zobrazení si doplněk pamatuje pro každé zobrazení z Mapy pohledů a použije ji při jeho otevření "
    "i při přepnutí na jeho záložku. Sever neměnit nechá sever, jak je.";

void PaletteHostTest::SetUp() {
    ASSERT_FALSE(nordlint::testing::BinDir().empty())
        << "NORDLINT_BIN is not set; run the tests through ctest";
    scratch.emplace("nordlint-host-ui");
    folder = scratch->Path();
    SimHost::Options options;
    options.profileDir = (folder / "profile").string();
    host = std::make_unique<SimHost>(options);
    std::string error;
    ASSERT_TRUE(addOn.Load(nordlint::testing::ModulePath(), *host, error)) << error;
    module = addOn.Resources();
    runner = std::make_unique<ScenarioRunner>(*host, &addOn, out, err);
    ASSERT_TRUE(addOn.Start(out)) << addOn.LastError();
}

void PaletteHostTest::TearDown() {
    std::string error;
    // TearDown also runs when SetUp stopped at an ASSERT, so the add-on may not be loaded.
    if (addOn.IsLoaded()) {
        EXPECT_TRUE(addOn.Stop(error)) << error;
    }
    // The runner refers to the host, so it goes first; the scratch folder holds the host's
    // profile, so it goes last.
    runner.reset();
    host.reset();
    scratch.reset();
}

int PaletteHostTest::Run(const std::string& lines) {
    out.str("");
    err.str("");
    // The file is not read; its path serves for messages and places relative names in the scratch
    // folder.
    return runner->RunText(lines, (folder / "t.scn").string());
}

DG::Palette& PaletteHostTest::OpenPalette(const std::string& setUp) {
    const int status = Run(setUp + "menu 32501\n");
    DG::Palette* palette = Palette();
    // An exception, because a function returning a reference has nothing to return on failure.
    if (status != 0 || palette == nullptr || !palette->IsVisible())
        throw std::runtime_error("the palette did not open: " + out.str() + err.str());
    return *palette;
}

} // namespace nordlint::host::testing
