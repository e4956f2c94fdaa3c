/*
 * Validates and decodes dialog payloads and their help payloads, with one walker for each format.
 * The check functions run a walker without an output record and DecodeDialog runs the same walkers
 * with one, so a layout change made in a walker applies to both. A dialog has to be decoded before
 * its help, because help strings are merged by position into items that already exist.
 * DecodeDialog does not look at the walkers' results, so it depends on payloads that passed the
 * checks.
 */
#include "RS/DialogResource.hpp"

#include "RS/PayloadReader.hpp"

#include <charconv>
#include <utility>

namespace rs {
namespace {

const unsigned char* Data(const GS::ByteString& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

GS::UniString Utf8(const char* text, std::size_t length) {
    return length == 0 ? GS::UniString() : GS::UniString(text, length, GS::CC_UTF8);
}

// The whole text must be a number: "12.5" passes, while "12.5x" stops early and is refused, as is
// a value outside the range of double. from_chars ignores the locale, so the decimal separator is
// a dot.
bool ParseLimit(const char* text, std::size_t length, double& value) {
    auto [end, error] = std::from_chars(text, text + length, value);
    return error == std::errc() && end == text + length;
}

// Walks a GSDG payload; with `out` it also decodes it.
bool ReadDialog(const unsigned char* p, std::size_t size, RS::DialogRecord* out, std::uint16_t& itemCount) {
    PayloadReader r(p, size);
    std::uint16_t kind = r.U16();
    std::uint16_t header0 = r.U16(), header1 = r.U16();
    std::int16_t x = r.I16(), y = r.I16();
    std::uint16_t width = r.U16(), height = r.U16();
    const char* title = nullptr;
    std::size_t titleLength = 0;
    r.Text(title, titleLength);
    itemCount = r.U16();
    // Sizes are read unsigned but stored signed, so anything above 0x7FFF is refused; 40000 would
    // otherwise become -25536.
    if (!r.Ok() || kind < 1 || kind > 2 || width > 0x7FFF || height > 0x7FFF)
        return false;
    if (out != nullptr) {
        out->kind = static_cast<RS::DialogKind>(kind);
        out->headerWords[0] = header0;
        out->headerWords[1] = header1;
        out->x = x;
        out->y = y;
        out->width = static_cast<std::int16_t>(width);
        out->height = static_cast<std::int16_t>(height);
        out->title = Utf8(title, titleLength);
        out->items.reserve(itemCount);
    }
    // Counting starts at 1 because i becomes the item's id.
    for (std::uint16_t i = 1; i <= itemCount && r.Ok(); ++i) {
        std::uint16_t itemKind = r.U16();
        std::uint16_t style = r.U16();
        std::int16_t ix = r.I16(), iy = r.I16();
        std::uint16_t iw = r.U16(), ih = r.U16();
        std::uint16_t wordCount = r.U16();
        // This points at the raw words, two bytes each, and is not dereferenced until Ok has been
        // tested below.
        const unsigned char* words = r.Bytes(2u * wordCount);
        std::int16_t icon = r.I16();
        const char *text = nullptr, *low = nullptr, *high = nullptr;
        std::size_t textLength = 0, lowLength = 0, highLength = 0;
        r.Text(text, textLength);
        r.Text(low, lowLength);
        r.Text(high, highLength);
        // The limits come as a pair or not at all; one without the other is refused.
        if (!r.Ok() || itemKind < 1 || itemKind > rsformat::LastItemKind || iw > 0x7FFF || ih > 0x7FFF ||
            (lowLength == 0) != (highLength == 0))
            return false;
        double minValue = 0, maxValue = 0;
        const bool hasRange = lowLength != 0;
        if (hasRange && (!ParseLimit(low, lowLength, minValue) || !ParseLimit(high, highLength, maxValue)))
            return false;
        // A check run leaves here, after the item's tests, and so builds no records.
        if (out == nullptr)
            continue;
        RS::DialogItemRecord item;
        item.id = static_cast<std::int16_t>(i);
        item.kind = static_cast<RS::ItemKind>(itemKind);
        item.style = style;
        item.words.reserve(wordCount);
        // Words are stored low byte first: bytes 34 12 give 0x1234.
        for (std::uint16_t k = 0; k < wordCount; ++k)
            item.words.push_back(std::uint16_t(words[2 * k] | (words[2 * k + 1] << 8)));
        item.x = ix;
        item.y = iy;
        item.width = static_cast<std::int16_t>(iw);
        item.height = static_cast<std::int16_t>(ih);
        item.icon = icon;
        item.text = Utf8(text, textLength);
        item.hasRange = hasRange;
        item.minValue = minValue;
        item.maxValue = maxValue;
        out->items.push_back(std::move(item));
    }
    return r.AtEnd();
}

// Walks a DLGH payload; with `out` it also merges it into the decoded dialog.
bool ReadDialogHelp(const unsigned char* p, std::size_t size, RS::DialogRecord* out,
                    std::uint16_t& itemCount) {
    PayloadReader r(p, size);
    const char* name = nullptr;
    std::size_t nameLength = 0;
    r.Text(name, nameLength);
    itemCount = r.U16();
    // When merging, the counts must match because items is indexed below without a bounds check. A
    // check run has no dialog to compare with and only hands the count back.
    if (!r.Ok() || (out != nullptr && out->items.size() != itemCount))
        return false;
    if (out != nullptr)
        out->helpName = Utf8(name, nameLength);
    // Entries pair with items by position, so entry 0 belongs to the item with id 1.
    for (std::uint16_t i = 0; i < itemCount && r.Ok(); ++i) {
        const char *anchor = nullptr, *tooltip = nullptr;
        std::size_t anchorLength = 0, tooltipLength = 0;
        r.Text(anchor, anchorLength);
        r.Text(tooltip, tooltipLength);
        // Tested again because the loop condition only saw the state before these two reads.
        if (r.Ok() && out != nullptr) {
            out->items[i].anchor = Utf8(anchor, anchorLength);
            out->items[i].tooltip = Utf8(tooltip, tooltipLength);
        }
    }
    return r.AtEnd();
}

} // namespace

bool CheckDialog(const unsigned char* p, std::size_t size, std::uint16_t& itemCount) {
    return ReadDialog(p, size, nullptr, itemCount);
}

bool CheckDialogHelp(const unsigned char* p, std::size_t size, std::uint16_t& itemCount) {
    return ReadDialogHelp(p, size, nullptr, itemCount);
}

// Items are appended and not cleared first, so pass a record whose item list is empty. Without
// help, the help name, anchors and tooltips are left untouched.
void DecodeDialog(std::int16_t id, const GS::ByteString& dialog, const GS::ByteString* help,
                  RS::DialogRecord& out) {
    std::uint16_t count = 0;
    out.id = id;
    ReadDialog(Data(dialog), dialog.size(), &out, count);
    if (help != nullptr)
        ReadDialogHelp(Data(*help), help->size(), &out, count);
}

} // namespace rs
