/*
 * Turns parsed resource descriptions into the exact bytes of their binary forms. The encoders for
 * string lists, ids, dialogs, help and icons each return one payload, and WriteResourceBlob frames
 * such payloads with a type, an id and a length behind a common header. EncodeIcoFile stands
 * apart: it produces a complete .ico file. All of them append through the small Put helpers, which
 * fix the byte order and check no limits, so counts and text lengths must already fit 16 bits.
 */
#include "rescomp/BlobWriter.hpp"

#include "RS/ResourceFormat.hpp"

namespace rescomp {
namespace {

// Low byte first, whatever the host's own byte order. Only the low 16 bits are kept: 65537 would
// be written as 1.
void PutU16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The low half goes first, so 0x00010002 becomes 02 00 01 00.
void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// The length counts UTF-8 bytes, not characters, and no terminator follows: "Př" is written as 03
// 00 and three bytes.
void PutText(std::string& out, const std::string& text) {
    PutU16(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

} // namespace

std::string EncodeStringList(const std::vector<std::string>& items) {
    std::string out;
    PutU16(out, static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items)
        PutText(out, item);
    return out;
}

std::string EncodeModuleId(std::uint32_t developerId, std::uint32_t addOnId) {
    std::string out;
    PutU32(out, developerId);
    PutU32(out, addOnId);
    return out;
}

std::string EncodeDialog(const DialogSource& dialog) {
    std::string out;
    PutU16(out, static_cast<std::uint32_t>(dialog.kind));
    PutU16(out, dialog.headerWords[0]);
    PutU16(out, dialog.headerWords[1]);
    // Negative coordinates go out in two's complement, -1 as FF FF, so a reader has to take the
    // field as signed.
    PutU16(out, static_cast<std::uint16_t>(dialog.x));
    PutU16(out, static_cast<std::uint16_t>(dialog.y));
    PutU16(out, dialog.width);
    PutU16(out, dialog.height);
    PutText(out, dialog.title);
    PutU16(out, static_cast<std::uint32_t>(dialog.items.size()));
    for (const auto& item : dialog.items) {
        PutU16(out, static_cast<std::uint32_t>(item.kind));
        PutU16(out, item.style);
        PutU16(out, static_cast<std::uint16_t>(item.x));
        PutU16(out, static_cast<std::uint16_t>(item.y));
        PutU16(out, item.width);
        PutU16(out, item.height);
        // The number of words varies from item to item, so it is written ahead of them; a reader
        // needs it to find the icon and texts that follow.
        PutU16(out, static_cast<std::uint32_t>(item.words.size()));
        for (std::uint16_t word : item.words)
            PutU16(out, word);
        PutU16(out, static_cast<std::uint16_t>(item.icon));
        PutText(out, item.text);
        // Both range texts are written for every kind of item. An empty one still takes its two
        // length bytes, which keeps the record's shape the same.
        PutText(out, item.rangeMin);
        PutText(out, item.rangeMax);
    }
    return out;
}

// Nothing here names an item: entries match those of EncodeDialog by position alone. An item with
// no anchor or tooltip therefore still writes two empty texts, and both functions must walk the
// items in the same order.
std::string EncodeDialogHelp(const DialogSource& dialog) {
    std::string out;
    PutText(out, dialog.helpName);
    PutU16(out, static_cast<std::uint32_t>(dialog.items.size()));
    for (const auto& item : dialog.items) {
        PutText(out, item.anchor);
        PutText(out, item.tooltip);
    }
    return out;
}

std::string EncodeIcon(const std::vector<IconImageSource>& images) {
    std::string out;
    PutU16(out, static_cast<std::uint32_t>(images.size()));
    for (const auto& image : images) {
        PutU16(out, image.dpi);
        PutU16(out, image.width);
        PutU16(out, image.height);
        // 32 bits, unlike the text lengths, because a PNG may well exceed 65535 bytes.
        PutU32(out, static_cast<std::uint32_t>(image.png.size()));
        out += image.png;
    }
    return out;
}

std::string EncodeIcoFile(const std::vector<IconImageSource>& images) {
    // ICONDIR, then one 16-byte ICONDIRENTRY per image, then the images; a width or height of
    // 256 is written as 0.
    std::string out;
    PutU16(out, 0);
    // Type 1 marks the file as icons; 2 would mean cursors.
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint32_t>(images.size()));
    // The images begin behind the whole directory. With two images the first is at 6 + 32 = 38,
    // and if it has 300 bytes the second is at 338.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const auto& image : images) {
        out.push_back(static_cast<char>(image.width & 0xFF));
        out.push_back(static_cast<char>(image.height & 0xFF));
        out.push_back('\0'); // no palette
        out.push_back('\0');
        PutU16(out, 1);  // colour planes
        PutU16(out, 32); // bits per pixel
        PutU32(out, static_cast<std::uint32_t>(image.png.size()));
        PutU32(out, offset);
        offset += static_cast<std::uint32_t>(image.png.size());
    }
    // Must follow the order of the directory loop, whose offsets assume it.
    for (const auto& image : images)
        out += image.png;
    return out;
}

std::string WriteResourceBlob(const std::vector<BlobResource>& resources) {
    std::string out(rsformat::BlobMagic, sizeof rsformat::BlobMagic);
    PutU16(out, rsformat::BlobVersion);
    PutU16(out, 0);
    PutU32(out, static_cast<std::uint32_t>(resources.size()));
    for (const auto& r : resources) {
        // The type goes highest byte first, unlike the other integers, so that its four letters
        // can be read in order in the blob.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((r.type >> shift) & 0xFF));
        PutU16(out, static_cast<std::uint16_t>(r.id));
        PutU16(out, 0);
        // The payload's own length, without the padding added below.
        PutU32(out, static_cast<std::uint32_t>(r.bytes.size()));
        out += r.bytes;
        // Zeros bring the blob's total size up to the alignment, so that the next record starts on
        // it. With an alignment of 4, a size of 22 gets 2 zeros; for 24 the inner result is 4, and
        // the outer remainder turns it into none.
        out.append((rsformat::RecordAlignment - out.size() % rsformat::RecordAlignment) %
                       rsformat::RecordAlignment,
                   '\0');
    }
    return out;
}

} // namespace rescomp
