// The add-on's own palette in the simulated host: a fixture loads and starts the built module
// and gives the host a scenario runner, through which a person opens the palette (menu 32501) and
// brings it to each state; the transcript of each run goes into strings.
#pragma once

#include "DG/DG.hpp"
#include "Host/Core/AddOnModule.hpp"
#include "Host/Core/SimHost.hpp"
#include "Host/Scenario/Runner.hpp"
#include "Host/Ui/UiDriver.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace nordlint::host::testing {

// A project in Prague in cartographic north 90°, where the convergence is 7.8206°.
extern const char* const kPrague;
// Adds a view of the View Map called `name` and opens it from there, so that it is in front.
std::string OpenView(const std::string& name);
// What the information button shows, word for word.
extern const char* const kExplanation;

class PaletteHostTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Plays scenario lines; `out` and `err` hold the transcript and the errors of this run only.
    int Run(const std::string& lines);
    // Plays `setUp` and opens the palette with its menu command; throws when none opened.
    DG::Palette& OpenPalette(const std::string& setUp = kPrague);
    // The add-on's palette as the host finds it; null when none is open.
    DG::Palette* Palette() { return runner->Ui().Palette(); }
    UiDriver& Ui() { return runner->Ui(); }

    std::optional<nordlint::testing::ScratchDir> scratch;
    std::filesystem::path folder; // a fresh folder of the test's own
    std::unique_ptr<SimHost> host;
    AddOnModule addOn;
    GSResModule module = InvalidResModule; // the module's resources, as the host reads them
    std::ostringstream out, err;
    std::unique_ptr<ScenarioRunner> runner;
};

} // namespace nordlint::host::testing
