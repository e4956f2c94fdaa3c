// A simulated host with an open project, wired to the add-on's code running in this process.
#pragma once

#include "APIKit/ApiKit.hpp"
#include "GS/MemoryHandle.hpp"
#include "GS/MemoryManager.hpp"
#include "Geodesy/Degrees.hpp"
#include "Host/Core/SimHost.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace nordlint::testing {

// Gives a test a fresh simulated host and an open project, with the add-on's code calling the host
// through an installed table and token. SetUp makes the host current before installing the table
// and opens the project last; TearDown withdraws the table, destroys the host and then compares
// the handle count. The helpers read and write the current project directly, so a test can prepare
// or check its state without going through the add-on.
constexpr double kDeg = DegreesToRadians;

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before the host exists, so a handle kept by set-up itself also shows at the end.
        handlesBefore = GS::OutstandingHandles();
        profile = scratch / "profile";
        host::SimHost::Options options;
        options.profileDir = profile.string();
        host = std::make_unique<host::SimHost>(options);
        host->MakeCurrent(); // the add-on's registration calls carry no token
        apikit::InstallHostForTesting(host->Table(), host->Token());
        host->NewProject();
    }

    void TearDown() override {
        // The table and token belong to the host, so they are withdrawn before it is destroyed.
        apikit::InstallHostForTesting(nullptr, nullptr);
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(profile, ec);
        EXPECT_EQ(GS::OutstandingHandles(), handlesBefore) << "a host handle was not released";
    }

    host::Project& Project() { return host->CurrentProject(); }

    void SetData(const std::string& name, const std::string& bytes, std::int32_t version = 1) {
        host::StoredAddOnData d;
        d.dataVersion = version;
        d.platformSign = 0x5757;
        d.bytes = bytes;
        // Assigning through the index replaces an entry already stored under that name.
        Project().addOnData[host::Utf8ToUtf16(name)] = d;
    }

    std::optional<std::string> Data(const std::string& name) {
        auto it = Project().addOnData.find(host::Utf8ToUtf16(name));
        // No entry gives nullopt, while an entry with no bytes gives an empty string.
        if (it == Project().addOnData.end())
            return std::nullopt;
        return it->second.bytes;
    }

    // North is given in degrees but kept in radians, so 90 is stored as about 1.5708. It goes to
    // both place and geo, which must agree.
    void SetPlace(double latitude, double longitude, double northDegrees) {
        Project().place.latitude = latitude;
        Project().place.longitude = longitude;
        Project().place.north = northDegrees * kDeg;
        Project().geo.north = Project().place.north;
    }

    double NorthDegrees() { return Project().place.north / kDeg; }

    std::size_t ReportCount() const { return host->Report().size(); }
    // Null when nothing was reported; otherwise it points into the host's own report, so read it
    // before causing more reports.
    const host::ReportLine* LastReport() const {
        return host->Report().empty() ? nullptr : &host->Report().back();
    }

    std::unique_ptr<host::SimHost> host;
    ScratchDir scratch;
    std::filesystem::path profile;
    std::size_t handlesBefore = 0;
};

} // namespace nordlint::testing
