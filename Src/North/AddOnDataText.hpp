// The per-project records' one stored form (StoredDataVersion, StoredPlatformSign, a text followed
// by one NUL) in a host memory handle.
#pragma once

#include "GS/MemoryHandle.hpp"
#include "GS/UniString.hpp"
#include "Resources/StoredData.hpp"

#include <cstdint>
#include <string_view>

namespace nordlint {

// What a read of an entry found.
enum class EntryRead {
    Found,        // a text under data version 1
    None,         // no such entry, or no data in it: nothing is stored
    OtherVersion, // data under another data version: stored, but not in a form this add-on writes
    Unreadable,   // the host failed otherwise, so what it holds is not known
};

// Reads an entry and keeps the handle the host handed over until the object goes, so the text
// is looked at in place: the read allocates nothing and cannot throw. The handle is released on
// every path, also when the host answered with an error.
class AddOnDataRead {
public:
    explicit AddOnDataRead(const GS::UniString& name);
    ~AddOnDataRead();
    AddOnDataRead(const AddOnDataRead&) = delete;
    AddOnDataRead& operator=(const AddOnDataRead&) = delete;

    EntryRead Result() const { return result; }
    // The entry's bytes without their trailing NULs; empty unless Found.
    std::string_view Text() const { return text; }

private:
    GSHandle handle = nullptr;
    EntryRead result = EntryRead::None;
    std::string_view text;
};

// Stores text + NUL under the name. False when the handle could not be had or the host refused
// the store; nothing is reported. Allocates only the host handle, so it cannot throw.
bool StoreAddOnDataText(const GS::UniString& name, std::string_view text);

// Removes the entry. True when it is gone, also when the host answers that there was none.
bool RemoveAddOnDataEntry(const GS::UniString& name);

} // namespace nordlint
