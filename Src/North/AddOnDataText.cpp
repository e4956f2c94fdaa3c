#include "AddOnDataText.hpp"

#include "HostOps/HostOps.hpp"

#include <cstring>

namespace nordlint {

bool ReadAddOnDataText(const char* nameUtf8, GS::ByteString& text) {
    text.clear();
    AddOnDataEntry entry;
    GSErrCode err = hostops::GetAddOnData(GS::UniString(nameUtf8, GS::CC_UTF8), entry);
    if (entry.handle == nullptr)
        return false;
    if (err == NoError) {
        std::int64_t size = BMGetHandleSize(entry.handle);
        if (size > 0)
            text.assign(*entry.handle, static_cast<std::size_t>(size));
    }
    BMKillHandle(&entry.handle);
    if (err != NoError) {
        text.clear();
        return false;
    }
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    if (entry.dataVersion != StoredDataVersion) {
        text.clear();
        return false;
    }
    return true;
}

bool StoreAddOnDataText(const char* nameUtf8, const GS::ByteString& text) {
    GSHandle handle = BMAllocateHandle(static_cast<std::int64_t>(text.size() + 1), 2, 0);
    if (handle == nullptr)
        return false;
    std::memcpy(*handle, text.c_str(), text.size() + 1);
    AddOnDataEntry entry;
    entry.dataVersion = StoredDataVersion;
    entry.platformSign = StoredPlatformSign;
    entry.handle = handle;
    GSErrCode err = hostops::StoreAddOnData(GS::UniString(nameUtf8, GS::CC_UTF8), entry);
    BMKillHandle(&handle);
    return err == NoError;
}

bool RemoveAddOnDataEntry(const char* nameUtf8) {
    return hostops::RemoveAddOnData(GS::UniString(nameUtf8, GS::CC_UTF8)) == NoError;
}

} // namespace nordlint
