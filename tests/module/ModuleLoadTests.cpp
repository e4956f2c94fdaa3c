// The built module in the simulated host: loaded, started in the host's order, stopped, and
// unloaded with every host memory block and handle given back.
#include "tests/module/ModulePaths.hpp"

#include "GS/MemoryHandle.hpp"
#include "GS/MemoryManager.hpp"
#include "Host/AddOnModule.hpp"
#include "Host/SimHost.hpp"
#include "Resources/ModuleId.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace nordlint::testing {
namespace {

using host::AddOnModule;

struct Counters {
    std::size_t blocks, bytes, handles;
    static Counters Now() {
        return {GS::MemoryManager::OutstandingBlocks(), GS::MemoryManager::OutstandingBytes(),
                GS::OutstandingHandles()};
    }
    bool operator==(const Counters& o) const {
        return blocks == o.blocks && bytes == o.bytes && handles == o.handles;
    }
};

std::ostream& operator<<(std::ostream& os, const Counters& c) {
    return os << c.blocks << " blocks, " << c.bytes << " bytes, " << c.handles << " handles";
}

bool StillMapped(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

class ModuleLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(BinDir().empty()) << "NORDLINT_BIN is not set; run the tests through ctest";
        profile = std::filesystem::temp_directory_path() /
                  ("nordlint-module-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        host::SimHost::Options options;
        options.profileDir = profile.string();
        host = std::make_unique<host::SimHost>(options);
        host->NewProject();
        before = Counters::Now();
    }

    void TearDown() override {
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(profile, ec);
    }

    std::filesystem::path profile;
    std::unique_ptr<host::SimHost> host;
    Counters before{};
};

// Twice in a row, as `nordlint-host run a.scn b.scn` does: a second load must find nothing
// left over from the first.
TEST_F(ModuleLoad, StartsInTheHostsOrderAndUnloadsClean) {
    const std::string path = ModulePath();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        AddOnModule addOn;
        std::string error;
        ASSERT_TRUE(addOn.Load(path, *host, error)) << error;
        EXPECT_EQ(addOn.ModuleId().developerId, NordlintDeveloperId);
        EXPECT_EQ(addOn.ModuleId().localId, NordlintAddOnId);

        std::ostringstream transcript;
        ASSERT_TRUE(addOn.Start(transcript)) << transcript.str();
        EXPECT_EQ(FirstLine(transcript.str()),
                  "addon: tolvo. Nordlint — Přepíná sever projektu mezi kartografickým (svislá osa S-JTSK) a "
                  "skutečným (pro slunce) podle meridiánové konvergence v místě projektu.");

        auto& menus = host->Menus();
        ASSERT_EQ(menus.count(32500), 1u);
        ASSERT_EQ(menus.count(32501), 1u);
        EXPECT_EQ(menus[32500].text, "Použít skutečný sever^ES^EE^EI^E3^ED^EW^EL");
        EXPECT_EQ(menus[32501].text, "Nastavení severu (tolvo.)^ES^EE^EI^E3^ED^EW^EL^10001");
        EXPECT_EQ(menus[32500].groupCode, 5);
        EXPECT_EQ(menus[32501].groupCode, 12);

        ASSERT_TRUE(addOn.Stop(error)) << error;
        EXPECT_FALSE(StillMapped(path)) << "the module stayed in memory after it was unloaded";
        EXPECT_TRUE(host->Menus().empty());
        EXPECT_EQ(Counters::Now(), before);
    }
}

struct FailingStep {
    const char* name;
    std::uint32_t selector;
    const char* said;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailingStep& c, std::ostream* os) {
    *os << c.name;
}

class ModuleStartFailure : public ModuleLoad, public ::testing::WithParamInterface<FailingStep> {};

// A host refusal is handed back by the entry point; the host says which step failed and with
// which code, and still releases and unloads the add-on without a leak.
TEST_P(ModuleStartFailure, IsReportedAndTheModuleStillUnloadsClean) {
    const FailingStep& step = GetParam();
    host->SetFault(step.selector, host::FaultMode::Always, 0x12345);
    AddOnModule addOn;
    std::string error;
    ASSERT_TRUE(addOn.Load(ModulePath(), *host, error)) << error;

    std::ostringstream transcript;
    EXPECT_FALSE(addOn.Start(transcript));
    EXPECT_NE(transcript.str().find(step.said), std::string::npos) << transcript.str();
    EXPECT_NE(transcript.str().find("0x00012345"), std::string::npos) << transcript.str();
    EXPECT_FALSE(addOn.IsStarted());

    EXPECT_TRUE(addOn.Stop(error)) << error;
    EXPECT_EQ(Counters::Now(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ModuleStartFailure,
    ::testing::Values(FailingStep{"MenuRegistration", NL_SEL_REGISTER_MENU, "interface registration failed"},
                      FailingStep{"PaletteRegistration", NL_SEL_REGISTER_PALETTE, "initialisation failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModuleLoad, StopNamesWhatIsStillOutstanding) {
    AddOnModule addOn;
    std::string error;
    ASSERT_TRUE(addOn.Load(ModulePath(), *host, error)) << error;
    std::ostringstream transcript;
    ASSERT_TRUE(addOn.Start(transcript)) << transcript.str();

    GSHandle stray = BMAllocateHandle(16, 0, 0); // one handle: its record and its data block
    EXPECT_FALSE(addOn.Stop(error));
    EXPECT_NE(error.find("2 block(s) of"), std::string::npos) << error;
    EXPECT_NE(error.find("1 handle(s) outstanding"), std::string::npos) << error;
    EXPECT_FALSE(addOn.IsLoaded()) << "a leak must not keep the module loaded";
    BMKillHandle(&stray);
    EXPECT_EQ(Counters::Now(), before);
}

struct Foreign {
    const char* name;
    std::string path;
    const char* said;
};

void PrintTo(const Foreign& c, std::ostream* os) {
    *os << c.name;
}

class ForeignModule : public ModuleLoad, public ::testing::WithParamInterface<Foreign> {};

TEST_P(ForeignModule, IsRefusedAndNothingStays) {
    const Foreign& foreign = GetParam();
    AddOnModule addOn;
    std::string error;
    EXPECT_FALSE(addOn.Load(foreign.path, *host, error));
    EXPECT_NE(error.find(foreign.path), std::string::npos) << error;
    EXPECT_NE(error.find(foreign.said), std::string::npos) << error;
    EXPECT_FALSE(addOn.IsLoaded());
    EXPECT_EQ(addOn.Resources(), InvalidResModule);
    EXPECT_TRUE(host->Menus().empty());
    EXPECT_TRUE(addOn.Stop(error)) << error;
    EXPECT_EQ(Counters::Now(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignModule,
    ::testing::Values(Foreign{"Missing", BinDir() + "/NoSuchModule.apx", "cannot be loaded"},
                      Foreign{"NotAnImage", SourceDir() + "/Resources/Nordlint.res.txt", "cannot be loaded"},
                      Foreign{"NoTableFunctions", BinDir() + "/libnordlint_platform.so", "does not export"},
                      Foreign{"BrokenResources", NORDLINT_FOREIGN_MODULE, "no usable resources"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleDefaultPath, IsTheModuleNextToTheProgram) {
    // The tests run from the folder the host program is built into.
    EXPECT_EQ(std::filesystem::weakly_canonical(AddOnModule::DefaultModulePath()),
              std::filesystem::weakly_canonical(ModulePath()));
}

} // namespace
} // namespace nordlint::testing
