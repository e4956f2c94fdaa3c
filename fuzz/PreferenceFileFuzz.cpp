// The preference store's file over arbitrary bytes, read as the store reads it at a restart: it
// must never crash; it accepts exactly a block whose head is "NLPF", a version and a byte count
// no larger than the store keeps followed by exactly that many bytes; and what it accepts
// writes back as the very same file.
#include "Host/Core/PreferenceStore.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    const auto block = nordlint::host::DecodePreferenceBlock(file);
    bool wellFormed = size >= 12 && std::memcmp(data, "NLPF", 4) == 0;
    if (wellFormed) {
        const std::uint32_t count =
            data[8] | (data[9] << 8) | (data[10] << 16) | (std::uint32_t(data[11]) << 24);
        wellFormed = count <= (1u << 20) && size - 12 == count;
    }
    if (block.has_value() != wellFormed)
        Fail("the decision differs from the file's layout");
    if (!block)
        return 0;
    const std::int32_t version = static_cast<std::int32_t>(data[4] | (data[5] << 8) | (data[6] << 16) |
                                                           (std::uint32_t(data[7]) << 24));
    if (block->version != version || block->bytes != file.substr(12))
        Fail("the block read is not the one in the file");
    if (nordlint::host::EncodePreferenceBlock(*block) != file)
        Fail("the block writes back as another file");
    return 0;
}
