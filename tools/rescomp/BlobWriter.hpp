// Writing the resource blob that RS reads (layout in Platform/RS/ResourceFormat.hpp). Plain
// standard C++, so the resource compiler stays a host tool and tests can build blobs.
#pragma once

#include "RS/ResourceFormat.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

struct BlobResource {
    std::uint32_t type = 0; // rsformat::TypeCode
    std::int16_t id = 0;
    std::string bytes;
};

struct DialogItemSource {
    rsformat::ItemKind kind = rsformat::ItemKind::LeftText;
    std::uint16_t style = 0;
    std::int16_t x = 0, y = 0;
    std::uint16_t width = 0, height = 0;
    std::vector<std::uint16_t> words;
    std::int16_t icon = 0;
    std::string text, rangeMin, rangeMax; // UTF-8
    std::string anchor, tooltip;          // for the help resource
    std::string name;                     // what code calls it; empty: code does not name it
};

struct DialogSource {
    rsformat::DialogKind kind = rsformat::DialogKind::Palette;
    std::uint16_t headerWords[2] = {0, 0};
    std::int16_t x = 0, y = 0;
    std::uint16_t width = 0, height = 0;
    std::string title;
    std::string helpName; // empty: the dialog has no help resource
    std::string name;     // what code calls it; empty: code does not name it or its items
    std::vector<DialogItemSource> items;
};

struct IconImageSource {
    std::uint16_t dpi = 0; // 0 for the images of the module's own icon
    std::uint16_t width = 0, height = 0;
    std::string png;
};

// Callers keep within the format's limits: at most 65535 items of at most 65535 bytes each.
std::string EncodeStringList(const std::vector<std::string>& items);
std::string EncodeModuleId(std::uint32_t developerId, std::uint32_t addOnId);
std::string EncodeDialog(const DialogSource& dialog);
std::string EncodeDialogHelp(const DialogSource& dialog);
std::string EncodeIcon(const std::vector<IconImageSource>& images);

// A Windows .ico file holding the images as they are (PNG entries), largest size 256.
std::string EncodeIcoFile(const std::vector<IconImageSource>& images);

// In the order given; the caller has made (type, id) unique.
std::string WriteResourceBlob(const std::vector<BlobResource>& resources);

} // namespace rescomp
