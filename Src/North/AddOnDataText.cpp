/*
 * Moves named project records between text and host handles through hostops. A store fills a
 * temporary handle and frees it after the call. A read keeps the host's handle, and its text view
 * points into that memory, so the view must not outlive the reader.
 */
#include "North/AddOnDataText.hpp"

#include "HostOps/HostOps.hpp"

#include <cstring>

namespace nordlint {

AddOnDataRead::AddOnDataRead(const GS::UniString& name) {
    AddOnDataEntry entry;
    const GSErrCode err = hostops::GetAddOnData(name, entry);
    handle = entry.handle;
    if (err != NoError) {
        // Only the host's "no such entry" says that nothing is stored.
        result = err == NL_ERR_NO_ENTRY ? EntryRead::None : EntryRead::Unreadable;
        return;
    }
    // Success without a handle leaves the result at its initial None.
    if (handle == nullptr)
        return;
    if (entry.dataVersion != StoredDataVersion) {
        result = EntryRead::OtherVersion;
        return;
    }
    const std::int64_t size = BMGetHandleSize(handle);
    std::string_view bytes(*handle, size > 0 ? static_cast<std::size_t>(size) : 0);
    // A stored "ab" comes back as three bytes and is cut to two; NULs ending the original text go
    // too.
    while (!bytes.empty() && bytes.back() == '\0')
        bytes.remove_suffix(1);
    text = bytes;
    result = EntryRead::Found;
}

AddOnDataRead::~AddOnDataRead() {
    BMKillHandle(&handle);
}

bool StoreAddOnDataText(const GS::UniString& name, std::string_view text) {
    GSHandle handle = BMAllocateHandle(static_cast<std::int64_t>(text.size() + 1), 2, 0);
    if (handle == nullptr)
        return false;
    if (!text.empty())
        std::memcpy(*handle, text.data(), text.size());
    (*handle)[text.size()] = '\0';
    AddOnDataEntry entry;
    entry.dataVersion = StoredDataVersion;
    entry.platformSign = StoredPlatformSign;
    entry.handle = handle;
    const GSErrCode err = hostops::StoreAddOnData(name, entry);
    // The host's store copies, so this handle is still ours to free, even after a refusal.
    BMKillHandle(&handle);
    return err == NoError;
}

bool RemoveAddOnDataEntry(const GS::UniString& name) {
    const GSErrCode err = hostops::RemoveAddOnData(name);
    return err == NoError || err == NL_ERR_NO_ENTRY;
}

} // namespace nordlint
