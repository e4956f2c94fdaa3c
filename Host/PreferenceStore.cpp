/*
 * Keeps one versioned block of bytes for a key in a file of its own and a copy of it in memory.
 * Current reads the file on first use through Load and answers from memory afterwards, while Store
 * writes through Write and replaces the copy only once that has succeeded. Changing the key drops
 * the copy, so the next call reads the file that belongs to the new key.
 */
#include "Host/PreferenceStore.hpp"

#include "Host/FilePath.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace nordlint::host {
namespace {

constexpr char kMagic[4] = {'N', 'L', 'P', 'F'};
// Load refuses a size field above 1,048,576 bytes before it allocates, so a corrupt header can't
// ask for gigabytes.
constexpr std::uint32_t kLargestBlock = 1u << 20;

} // namespace

PreferenceStore::PreferenceStore(std::filesystem::path dir, std::string key)
    : profileDir(std::move(dir)), addOnKey(std::move(key)) {}

void PreferenceStore::SetAddOnKey(std::string key) {
    addOnKey = std::move(key);
    loaded = false;
    block.reset();
}

std::filesystem::path PreferenceStore::Path() const {
    return profileDir / PathOfText(addOnKey + ".prefs");
}

const std::optional<PreferenceStore::Block>& PreferenceStore::Current() {
    Load();
    return block;
}

void PreferenceStore::Load() {
    if (loaded)
        return;
    // Set before reading, so a missing or damaged file is remembered as no block and isn't opened
    // again on later calls.
    loaded = true;
    block.reset();
    std::ifstream in(Path(), std::ios::binary);
    if (!in)
        return;
    char magic[4];
    Block read;
    std::uint32_t size = 0;
    in.read(magic, 4);
    in.read(reinterpret_cast<char*>(&read.version), sizeof read.version);
    in.read(reinterpret_cast<char*>(&size), sizeof size);
    if (!in || std::memcmp(magic, kMagic, 4) != 0 || size > kLargestBlock)
        return; // a damaged file counts as no block
    read.bytes.assign(size, '\0');
    in.read(read.bytes.data(), size);
    // Fewer bytes than the header promised: block stays empty rather than partly filled.
    if (!in)
        return;
    block = std::move(read);
}

bool PreferenceStore::Store(Block next, std::string& error) {
    // With the file's block loaded first, a failed write leaves Current returning the earlier one.
    Load();
    if (!Write(next, error))
        return false;
    block = std::move(next);
    return true;
}

bool PreferenceStore::Write(const Block& b, std::string& error) const {
    std::error_code ec;
    std::filesystem::create_directories(profileDir, ec);
    // Written aside and renamed, so a crash never leaves half a block behind.
    const std::filesystem::path path = Path();
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The inner scope closes this stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::uint32_t size = static_cast<std::uint32_t>(b.bytes.size());
        out.write(kMagic, 4);
        out.write(reinterpret_cast<const char*>(&b.version), sizeof b.version);
        out.write(reinterpret_cast<const char*>(&size), sizeof size);
        out.write(b.bytes.data(), static_cast<std::streamsize>(b.bytes.size()));
        if (!out) {
            error = "cannot write " + TextOfPath(temp);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot write " + TextOfPath(path);
        return false;
    }
    return true;
}

} // namespace nordlint::host
