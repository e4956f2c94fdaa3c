/*
 * Reads the icon blocks and, once the whole source is in, the dialogs' references to them. A
 * header line opens a block, its item lines queue images in `images`, and FinishIcon checks the
 * set as a whole, encodes it and hands it to Add. ICON images are told apart by dpi, GICN images
 * by pixel size. CheckIconReferences runs from Finish after the last block has closed, so a dialog
 * may stand before the icon it shows.
 */
#include "rescomp/PngInfo.hpp"
#include "rescomp/SourceParser.hpp"

namespace rescomp::source {

bool Parser::Icon(const std::vector<Word>& w) {
    std::int16_t id = 0;
    if (w.size() != 2)
        return Fail("expected: " + w[0].text + " ID");
    if (!Id(w[1], id))
        return false;
    Open(w[0].text == "ICON" ? Block::Icon : Block::ModuleIcon, id);
    images.clear();
    return true;
}

bool Parser::IconImage(const std::vector<Word>& w) {
    const bool byDpi = block == Block::Icon;
    long long n = 0;
    if (w.size() != 2 || !w[1].quoted)
        return Fail(byDpi ? "expected: DPI \"PATH\"" : "expected: SIZE \"PATH\"");
    // The bounds alone would let 100 or 150 dpi through, hence the second test for exactly 96 or
    // 192.
    if (byDpi ? !ParseNumber(w[0].text, 96, 192, n) || (n != 96 && n != 192)
              : !ParseNumber(w[0].text, 1, 256, n))
        return Fail(byDpi ? "'" + w[0].text + "' is not 96 or 192 dpi"
                          : "'" + w[0].text + "' is not an icon size (1 to 256)");
    // Sizes must rise strictly: after 16 and 32, another 32 or a 24 fails. Dpi images may come in
    // either order.
    for (const auto& earlier : images)
        if (byDpi ? earlier.image.dpi == n : earlier.image.width >= n)
            return Fail(byDpi ? "a second " + w[0].text + " dpi image"
                              : "the sizes must grow from line to line");
    std::string bytes;
    if (!ReadInput(w[1].text, bytes))
        return false;
    PngInfo png;
    std::string why;
    if (!ReadPngInfo(bytes, png, why))
        return Fail("'" + PathOf(w[1].text) + "' is not a PNG image: " + why);
    // The cap also keeps both dimensions within the 16-bit fields they are cast to below.
    if (png.width > 1024 || png.height > 1024)
        return Fail("'" + PathOf(w[1].text) + "' is larger than 1024 pixels");
    if (!byDpi && (png.width != n || png.height != n || png.bitDepth != 8 || png.colourType != 6))
        return Fail("'" + PathOf(w[1].text) + "' is not a " + w[0].text + " x " + w[0].text +
                    " image of 8-bit RGBA");
    PendingImage p;
    p.line = lineNo;
    p.image.dpi = static_cast<std::uint16_t>(byDpi ? n : 0);
    p.image.width = static_cast<std::uint16_t>(png.width);
    p.image.height = static_cast<std::uint16_t>(png.height);
    p.image.png = std::move(bytes);
    images.push_back(std::move(p));
    return true;
}

// Called by FinishBlock with `lineNo` on the header line, so a plain Fail points there.
bool Parser::FinishIcon(Block kind) {
    const std::string name = (kind == Block::Icon ? "ICON " : "GICN ") + std::to_string(blockId);
    std::vector<IconImageSource> list;
    if (kind == Block::Icon) {
        if (images.size() != 2)
            return Fail(name + " needs a 96 and a 192 dpi image");
        // IconImage refuses a repeated dpi, so two images are one of each. The swap puts 96 first
        // for the comparison and the encoding, whatever the order in the source.
        if (images[0].image.dpi == 192)
            std::swap(images[0], images[1]);
        const IconImageSource &low = images[0].image, &high = images[1].image;
        // A 32 x 32 low image needs a 64 x 64 high one. The error points at the 192 dpi image's
        // own line.
        if (high.width != 2 * low.width || high.height != 2 * low.height)
            return FailAt(images[1].line, "the 192 dpi image of " + name + " is " +
                                              std::to_string(high.width) + " x " +
                                              std::to_string(high.height) + ", not twice " +
                                              std::to_string(low.width) + " x " + std::to_string(low.height));
    } else if (images.empty()) {
        return Fail(name + " has no images");
    }
    for (auto& p : images)
        list.push_back(std::move(p.image));
    images.clear();
    if (!Add(kind == Block::Icon ? rsformat::IconType : rsformat::ModuleIconType, blockId, EncodeIcon(list),
             kind == Block::Icon ? "ICON" : "GICN"))
        return false;
    // EncodeIcon has read `list` by now, so it can be moved. Only ICON ids enter `iconIds`, so an
    // item that names a GICN id fails CheckIconReferences.
    if (kind == Block::ModuleIcon)
        out.moduleIcons.push_back(ModuleIcon{blockId, std::move(list)});
    else
        iconIds.push_back(blockId);
    return true;
}

bool Parser::CheckIconReferences() {
    for (const auto& r : iconReferences) {
        bool defined = false;
        for (std::int16_t id : iconIds)
            defined = defined || id == r.icon;
        if (!defined)
            return FailAt(r.line, "item " + std::to_string(r.item) + " of GSDG " + std::to_string(r.dialog) +
                                      " shows icon " + std::to_string(r.icon) +
                                      ", which is no ICON of this source");
    }
    return true;
}

} // namespace rescomp::source
