// The host's per-add-on preference store: one block (a version and bytes) per add-on key, kept
// in a file in the profile folder so that it survives a restart of the host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace nordlint::host {

class PreferenceStore {
public:
    struct Block {
        std::int32_t version = 0;
        std::string bytes;
    };

    PreferenceStore(std::filesystem::path profileDir, std::string addOnKey);

    // Another add-on's block: read afresh on the next use.
    void SetAddOnKey(std::string key);
    std::filesystem::path Path() const;

    // The block kept for the add-on; none when nothing or only a damaged file is there.
    const std::optional<Block>& Current();
    // Why the file there is not a block the host can read (it is a folder, a pipe, too large),
    // with its name; empty when it is, or when there is none.
    const std::string& Problem();
    // Written aside and renamed into place. On failure the kept block stays what it was.
    bool Store(Block block, std::string& error);

private:
    void Load();
    bool Write(const Block& block, std::string& error) const;

    std::filesystem::path profileDir;
    std::string addOnKey;
    bool loaded = false;
    std::optional<Block> block;
    std::string problem;
};

// The file's bytes: "NLPF", the version and the byte count (32-bit, in the machine's order), the bytes.
// Decoding refuses anything else, a file with bytes after the block included.
std::string EncodePreferenceBlock(const PreferenceStore::Block& block);
std::optional<PreferenceStore::Block> DecodePreferenceBlock(const std::string& file);

} // namespace nordlint::host
