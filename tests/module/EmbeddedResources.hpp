// The built module loaded into a simulated host, for tests that read the resources embedded in
// its image the way the host does.
#pragma once

#include "Host/Core/AddOnModule.hpp"
#include "Host/Core/SimHost.hpp"
#include "tests/module/ModulePaths.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace nordlint::testing {

// Gives each test the built module loaded into a host with its own profile folder, and its
// resource handle in `module`. The fixture loads the add-on without starting it, and TearDown
// stops it while the host still exists.
class EmbeddedResources : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(BinDir().empty()) << "NORDLINT_BIN is not set; run the tests through ctest";
        profile = scratch / "profile";
        host::SimHost::Options options;
        options.profileDir = profile.string();
        host = std::make_unique<host::SimHost>(options);
        std::string error;
        ASSERT_TRUE(addOn.Load(ModulePath(), *host, error)) << error;
        module = addOn.Resources();
        ASSERT_NE(module, InvalidResModule);
    }

    void TearDown() override {
        std::string error;
        // TearDown also runs after a SetUp that failed, when there may be nothing to stop.
        if (addOn.IsLoaded()) {
            EXPECT_TRUE(addOn.Stop(error)) << error;
        }
        host.reset();
        // With the error code a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(profile, ec);
    }

    ScratchDir scratch{"nordlint-resources"};
    std::filesystem::path profile;
    std::unique_ptr<host::SimHost> host;
    host::AddOnModule addOn;
    GSResModule module = InvalidResModule;
};

} // namespace nordlint::testing
