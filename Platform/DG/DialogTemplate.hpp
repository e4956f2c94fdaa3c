// A dialog as its resource describes it, and the one seam through which the dialog manager gets
// it: the resource library's dialog resources, unless a test registers a loader of its own.
#pragma once

#include "DG/Geometry.hpp"
#include "GS/PlatformExport.hpp"
#include "GS/UniString.hpp"
#include "RS/RS.hpp"

#include <cfloat>
#include <cstdint>
#include <vector>

namespace DG {

enum class ItemType : std::uint8_t {
    LeftText, // a static text; clickable
    RealEdit, // a number field with a range
    CheckBox,
    UserItem,   // drawn by its observer
    PopUp,      // entries numbered from 1
    IconButton, // a button that shows an icon
    Icon,       // an icon, no input
    Button,     // a push button with a text
};

struct ItemTemplate {
    ItemType type = ItemType::LeftText;
    Rect rect;
    GS::UniString text;
    GS::UniString tooltip;
    double minValue = -DBL_MAX; // RealEdit range
    double maxValue = DBL_MAX;
    GSResID icon = 0; // IconButton, Icon; 0 = none
    // The resource's own words around the rectangle, kept as they are: only the resource format
    // gives them meaning.
    std::uint16_t style = 0;
    std::vector<std::uint16_t> words;
};

// Item ids are positions in `items`, from 1.
struct DialogTemplate {
    short width = 0; // client size
    short height = 0;
    GS::UniString title;
    GS::UniString name; // the dialog's name in its help resource
    std::vector<std::uint16_t> headerWords;
    std::vector<ItemTemplate> items;
};

// Fills `out` with dialog `resId` of `module`; false when there is no such dialog.
using DialogTemplateLoader = bool (*)(GSResModule module, GSResID resId, DialogTemplate& out);

// Returns the loader that was registered before; null unregisters. Without a loader dialogs come
// from the resource module's GSDG resources (with their DLGH help), as the resource library reads
// them.
NL_PLATFORM_API DialogTemplateLoader SetDialogTemplateLoader(DialogTemplateLoader loader);
NL_PLATFORM_API bool LoadDialogTemplate(GSResModule module, GSResID resId, DialogTemplate& out);

} // namespace DG
