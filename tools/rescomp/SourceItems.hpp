// What the resource source knows of resources and dialog items: the types it spells out itself,
// the kinds of item and which show a text or an icon, and the options an item line may take.
#pragma once

#include "RS/ResourceFormat.hpp"
#include "rescomp/SourceWords.hpp"

#include <cstdint>

namespace rescomp::source {

// Types whose payload RS reads, so the source must spell them out rather than name a file.
inline bool HasOwnForm(std::uint32_t type) {
    return type == rsformat::StringListType || type == rsformat::ModuleIdType ||
           type == rsformat::DialogType || type == rsformat::DialogHelpType || type == rsformat::IconType ||
           type == rsformat::ModuleIconType;
}

struct ItemKindName {
    const char* name;
    rsformat::ItemKind kind;
};

inline constexpr ItemKindName kItemKinds[] = {
    {"LeftText", rsformat::ItemKind::LeftText}, {"RealEdit", rsformat::ItemKind::RealEdit},
    {"CheckBox", rsformat::ItemKind::CheckBox}, {"UserItem", rsformat::ItemKind::UserItem},
    {"PopUp", rsformat::ItemKind::PopUp},       {"IconButton", rsformat::ItemKind::IconButton},
    {"Icon", rsformat::ItemKind::Icon},         {"Button", rsformat::ItemKind::Button},
};

inline bool ShowsText(rsformat::ItemKind k) {
    return k == rsformat::ItemKind::LeftText || k == rsformat::ItemKind::CheckBox ||
           k == rsformat::ItemKind::Button;
}

inline bool ShowsIcon(rsformat::ItemKind k) {
    return k == rsformat::ItemKind::IconButton || k == rsformat::ItemKind::Icon;
}

inline constexpr const char* kItemOptions[] = {"style", "words",  "text", "icon",
                                               "range", "anchor", "tip",  "name"};

inline bool IsItemOption(const Word& w) {
    for (const char* option : kItemOptions)
        if (!w.quoted && w.text == option)
            return true;
    return false;
}

} // namespace rescomp::source
