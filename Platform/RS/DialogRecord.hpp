// A dialog's resource record as the resource compiler writes it, decoded: the GSDG resource
// field by field, with the names and tooltips of its DLGH help resource merged into the items.
// The dialog manager makes its own dialog template (DG/DialogTemplate.hpp) from it.
#pragma once

#include "GS/Allocator.hpp"
#include "GS/UniString.hpp"
#include "RS/ResourceFormat.hpp"

#include <cstdint>

namespace RS {

using DialogKind = rsformat::DialogKind;
using ItemKind = rsformat::ItemKind;

struct DialogItemRecord {
    std::int16_t id = 0; // 1, 2, ... in resource order
    ItemKind kind = ItemKind::LeftText;
    std::uint16_t style = 0; // the host's words, kept but not interpreted here
    GS::Vector<std::uint16_t> words;
    std::int16_t x = 0, y = 0, width = 0, height = 0; // dialog coordinates
    std::int16_t icon = 0;                            // icon resource id, 0 for none
    GS::UniString text;
    bool hasRange = false; // a RealEdit's limits
    double minValue = 0.0, maxValue = 0.0;
    GS::UniString anchor, tooltip; // from the help resource; empty without one
};

struct DialogRecord {
    std::int16_t id = 0;
    DialogKind kind = DialogKind::Palette;
    std::uint16_t headerWords[2] = {0, 0};
    std::int16_t x = 0, y = 0, width = 0, height = 0; // width and height: the client size
    GS::UniString title;
    GS::UniString helpName; // empty without a help resource
    GS::Vector<DialogItemRecord> items;
};

} // namespace RS
