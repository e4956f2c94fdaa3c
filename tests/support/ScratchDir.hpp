// A folder of a test's own: a fresh, unpredictable name under the system's temporary folder,
// created exclusively and removed with everything in it when the test is done. Two test runs on
// one machine (two clones, or the same tests at once) never meet in one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace nordlint::testing {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "nordlint-test") {
        std::random_device entropy;
        std::mt19937_64 pick((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            char tail[17];
            const std::uint64_t n = pick();
            for (int i = 0; i < 16; ++i)
                tail[i] = "0123456789abcdef"[(n >> (4 * i)) & 0xF];
            tail[16] = '\0';
            std::filesystem::path candidate = base / (prefix + "-" + tail);
            std::error_code ec;
            // create_directory is false when the name is taken: that one belongs to someone else.
            if (std::filesystem::create_directory(candidate, ec) && !ec) {
                dir = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot make a scratch folder under " + base.string());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return dir; }
    std::filesystem::path operator/(const std::string& name) const { return dir / name; }
    std::string String() const { return dir.string(); }

private:
    std::filesystem::path dir;
};

} // namespace nordlint::testing
