#include "Host/Core/PreferenceStore.hpp"

#include "Host/System/FilePath.hpp"
#include "Host/System/SafeFile.hpp"
#include "Host/System/WholeFile.hpp"

#include <cstring>
#include <filesystem>

namespace nordlint::host {
namespace {

constexpr char kMagic[4] = {'N', 'L', 'P', 'F'};
constexpr std::uint32_t kLargestBlock = 1u << 20;

} // namespace

PreferenceStore::PreferenceStore(std::filesystem::path dir, std::string key)
    : profileDir(std::move(dir)), addOnKey(std::move(key)) {}

void PreferenceStore::SetAddOnKey(std::string key) {
    addOnKey = std::move(key);
    loaded = false;
    block.reset();
    problem.clear();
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
    loaded = true;
    block.reset();
    problem.clear();
    std::string file, error;
    FileProblem what{};
    if (!ReadWholeFile(Path(), file, what, error)) {
        // No file is no block. Anything else at the name (a folder, a pipe, a device) counts as
        // no block too, and says why.
        if (what != FileProblem::Missing)
            problem = error;
        return;
    }
    block = DecodePreferenceBlock(file); // a damaged file counts as no block
}

const std::string& PreferenceStore::Problem() {
    Load();
    return problem;
}

bool PreferenceStore::Store(Block next, std::string& error) {
    Load();
    if (!Write(next, error))
        return false;
    block = std::move(next);
    return true;
}

bool PreferenceStore::Write(const Block& b, std::string& error) const {
    std::error_code ec;
    std::filesystem::create_directories(profileDir, ec);
    // Replaced whole, so a crash or a failed write never leaves half a block behind.
    return ReplaceFileAtomically(Path(), EncodePreferenceBlock(b), error);
}

std::string EncodePreferenceBlock(const PreferenceStore::Block& b) {
    const std::uint32_t size = static_cast<std::uint32_t>(b.bytes.size());
    std::string out(kMagic, 4);
    out.append(reinterpret_cast<const char*>(&b.version), sizeof b.version);
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out += b.bytes;
    return out;
}

std::optional<PreferenceStore::Block> DecodePreferenceBlock(const std::string& file) {
    constexpr std::size_t head = sizeof kMagic + sizeof(std::int32_t) + sizeof(std::uint32_t);
    if (file.size() < head || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    PreferenceStore::Block read;
    std::uint32_t size = 0;
    std::memcpy(&read.version, file.data() + sizeof kMagic, sizeof read.version);
    std::memcpy(&size, file.data() + sizeof kMagic + sizeof read.version, sizeof size);
    // Exactly the bytes announced: a file cut short or with anything after them is damaged.
    if (size > kLargestBlock || file.size() - head != size)
        return std::nullopt;
    read.bytes = file.substr(head);
    return read;
}

} // namespace nordlint::host
