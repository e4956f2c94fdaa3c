/*
 * Turns resources into the bytes of one blob. The two encoders build a resource's payload, and
 * WriteResourceBlob frames payloads with a header and padding. Numbers go low byte first through
 * PutU16, which PutU32 calls for each half.
 */
#include "Resources/Compiler/BlobWriter.hpp"

#include "RS/ResourceFormat.hpp"

namespace rescomp {
namespace {

void PutU16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

} // namespace

std::string EncodeStringList(const std::vector<std::string>& items) {
    std::string out;
    PutU16(out, static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items) {
        PutU16(out, static_cast<std::uint32_t>(item.size()));
        out += item;
    }
    return out;
}

std::string EncodeModuleId(std::uint32_t developerId, std::uint32_t addOnId) {
    std::string out;
    PutU32(out, developerId);
    PutU32(out, addOnId);
    return out;
}

std::string WriteResourceBlob(const std::vector<BlobResource>& resources) {
    std::string out(rsformat::BlobMagic, sizeof rsformat::BlobMagic);
    PutU16(out, rsformat::BlobVersion);
    PutU16(out, 0);
    PutU32(out, static_cast<std::uint32_t>(resources.size()));
    for (const auto& r : resources) {
        // The type goes high byte first, unlike the numbers, so its four characters stand in
        // reading order.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((r.type >> shift) & 0xFF));
        PutU16(out, static_cast<std::uint16_t>(r.id));
        PutU16(out, 0);
        PutU32(out, static_cast<std::uint32_t>(r.bytes.size()));
        out += r.bytes;
        // Pads from the blob's start, not the record's. The outer remainder makes the padding zero
        // when the size already fits: with an alignment of 4, size 10 gets 2 bytes and size 12
        // none.
        out.append((rsformat::RecordAlignment - out.size() % rsformat::RecordAlignment) %
                       rsformat::RecordAlignment,
                   '\0');
    }
    return out;
}

} // namespace rescomp
