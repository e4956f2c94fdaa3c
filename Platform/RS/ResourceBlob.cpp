/*
 * Turns a blob of typed, numbered resources into a table, accepting it only as a whole.
 * ParseResourceBlob reads the header, then takes the records in turn, passes each payload to
 * CheckPayload and copies it into a local table, which reaches the caller only after the help
 * resources have been compared with their dialogs. CheckResourceTable makes the same payload and
 * help checks on a table built elsewhere. FindStringListItem looks up one text with the same
 * walker that validates string lists.
 */
#include "RS/ResourceBlob.hpp"

#include "RS/DialogResource.hpp"
#include "RS/IconResource.hpp"
#include "RS/ResourceFormat.hpp"

#include <cstring>

namespace rs {
namespace {

std::uint16_t ReadU16(const unsigned char* p) {
    // Combining single bytes makes the result independent of the host's byte order and of the
    // pointer's alignment: 34 12 gives 0x1234.
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Walks a STR# payload; with `wanted` > 0 stops at that item. Returns false on a malformed
// payload; `found` tells whether the wanted item exists.
bool WalkStringList(const unsigned char* p, std::size_t size, std::int32_t wanted, const char*& text,
                    std::size_t& length, bool& found) {
    found = false;
    if (size < 2)
        return false;
    std::uint16_t count = ReadU16(p);
    std::size_t at = 2;
    for (std::uint32_t item = 1; item <= count; ++item) {
        // `at` never exceeds `size`, so this subtraction cannot wrap; each length is tested before
        // the bytes it covers are used.
        if (size - at < 2)
            return false;
        std::size_t n = ReadU16(p + at);
        at += 2;
        if (size - at < n)
            return false;
        if (std::int64_t(item) == wanted) {
            text = reinterpret_cast<const char*>(p + at);
            length = n;
            found = true;
            return true;
        }
        at += n;
    }
    // Reached when no item matched, as with `wanted` 0; the items must then fill the payload
    // exactly: 01 00 02 00 61 62 moves `at` from 2 to 4 to 6, the size. A match returns earlier
    // and leaves the rest unchecked.
    return at == size;
}

// A type with no branch here passes unexamined, and `why` is written only on failure.
bool CheckPayload(std::uint32_t type, const unsigned char* p, std::size_t size, const char*& why) {
    std::uint16_t itemCount = 0;
    if (type == rsformat::StringListType) {
        const char* text = nullptr;
        std::size_t length = 0;
        bool found = false;
        if (!WalkStringList(p, size, 0, text, length, found)) {
            why = "a string list is malformed";
            return false;
        }
    } else if (type == rsformat::ModuleIdType && size != rsformat::ModuleIdSize) {
        why = "a module id is not 8 bytes";
        return false;
    } else if (type == rsformat::DialogType && !CheckDialog(p, size, itemCount)) {
        why = "a dialog is malformed";
        return false;
    } else if (type == rsformat::DialogHelpType && !CheckDialogHelp(p, size, itemCount)) {
        why = "a dialog's help is malformed";
        return false;
    } else if ((type == rsformat::IconType || type == rsformat::ModuleIconType) && !CheckIcon(p, size)) {
        why = "an icon is malformed";
        return false;
    }
    return true;
}

// Ignores the verdict of the check it calls for the count, so the payload must already have passed
// CheckPayload.
std::uint16_t ItemCount(const GS::ByteString& payload, bool help) {
    std::uint16_t count = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(payload.data());
    if (help)
        CheckDialogHelp(p, payload.size(), count);
    else
        CheckDialog(p, payload.size(), count);
    return count;
}

// Every help resource belongs to a dialog of its id and names each of its items.
bool CheckHelpMatchesDialogs(const ResourceTable& table, const char*& why) {
    for (const auto& [key, payload] : table) {
        if (key.type != rsformat::DialogHelpType)
            continue;
        // The lookup needs the complete table, so that a help resource may come before its dialog
        // in the blob. A dialog without help is accepted.
        auto dialog = table.find(ResourceKey{rsformat::DialogType, key.id});
        if (dialog == table.end()) {
            why = "a dialog's help has no dialog";
            return false;
        }
        if (ItemCount(payload, true) != ItemCount(dialog->second, false)) {
            why = "a dialog's help does not match its items";
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseResourceBlob(const unsigned char* data, std::size_t size, ResourceTable& out, const char*& why) {
    out.clear();
    if (data == nullptr || size < rsformat::BlobHeaderSize) {
        why = "the blob is shorter than its header";
        return false;
    }
    if (std::memcmp(data, rsformat::BlobMagic, 4) != 0) {
        why = "the blob does not start with NLRB";
        return false;
    }
    if (ReadU16(data + 4) != rsformat::BlobVersion || ReadU16(data + 6) != 0) {
        why = "the blob has an unknown format version";
        return false;
    }
    std::uint32_t count = ReadU32(data + 8);
    std::size_t at = rsformat::BlobHeaderSize;
    ResourceTable table;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (size - at < rsformat::RecordHeaderSize) {
            why = "a resource header runs past the end of the blob";
            return false;
        }
        const unsigned char* h = data + at;
        ResourceKey key;
        // The type is read high byte first, unlike the other fields, to equal the codes that
        // TypeCode builds.
        key.type =
            (std::uint32_t(h[0]) << 24) | (std::uint32_t(h[1]) << 16) | (std::uint32_t(h[2]) << 8) | h[3];
        key.id = static_cast<std::int16_t>(ReadU16(h + 4));
        std::size_t n = ReadU32(h + 8);
        at += rsformat::RecordHeaderSize;
        if (ReadU16(h + 6) != 0) {
            why = "a resource header has non-zero reserved bits";
            return false;
        }
        // Rounds up to a multiple of 4: n = 5 adds (4 - 1) % 4 = 3, n = 8 adds (4 - 0) % 4 = 0.
        // With a 32-bit size_t the sum can wrap for a huge n, which `padded < n` catches.
        std::size_t padded =
            n + (rsformat::RecordAlignment - n % rsformat::RecordAlignment) % rsformat::RecordAlignment;
        if (padded < n || size - at < padded) {
            why = "a resource runs past the end of the blob";
            return false;
        }
        if (!CheckPayload(key.type, data + at, n, why))
            return false;
        GS::ByteString bytes(reinterpret_cast<const char*>(data + at), n);
        if (!table.emplace(key, std::move(bytes)).second) {
            why = "a resource type and id occur twice";
            return false;
        }
        at += padded;
    }
    if (at != size) {
        why = "the blob has bytes after its last resource";
        return false;
    }
    if (!CheckHelpMatchesDialogs(table, why))
        return false;
    out.swap(table);
    return true;
}

bool CheckResourceTable(const ResourceTable& table, const char*& why) {
    for (const auto& [key, payload] : table)
        if (!CheckPayload(key.type, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                          why))
            return false;
    return CheckHelpMatchesDialogs(table, why);
}

bool FindStringListItem(const GS::ByteString& payload, std::int32_t index, const char*& text,
                        std::size_t& length) {
    if (index < 1)
        return false;
    bool found = false;
    WalkStringList(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), index, text,
                   length, found);
    // An index past the last item gives false with `text` and `length` untouched. A found text
    // points into `payload`, with no NUL after it, so it is usable only while the payload stays
    // alive and unchanged.
    return found;
}

} // namespace rs
