#include "RS/ModuleImage.hpp"

#include "RS/NoteSegment.hpp"
#include "RS/ResourceFormat.hpp"

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
#include <link.h>
#include <unistd.h>
#endif

namespace rs {

#if defined(_WIN32)

ImageSearch FindImageResources(void* instanceHandle, const unsigned char*& blob, std::size_t& size) {
    if (instanceHandle == nullptr)
        return ImageSearch::NoImage;
    auto module = static_cast<HMODULE>(instanceHandle);
    HRSRC info = FindResourceA(module, rsformat::WindowsResourceName, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (info == nullptr)
        return ImageSearch::NoResources;
    HGLOBAL loaded = LoadResource(module, info);
    const void* data = loaded == nullptr ? nullptr : LockResource(loaded);
    if (data == nullptr)
        return ImageSearch::Malformed;
    blob = static_cast<const unsigned char*>(data);
    size = SizeofResource(module, info);
    return ImageSearch::Found;
}

#else

namespace {

struct Search {
    std::uintptr_t handle = 0;
    ImageSearch result = ImageSearch::NoImage;
    const unsigned char* blob = nullptr;
    std::size_t size = 0;
};

// The instance handle is what dladdr reports as dli_fbase: the start of the lowest mapped
// segment. For shared objects that equals the load bias, for a non-PIE program it does not.
std::uintptr_t ImageStart(const dl_phdr_info* info) {
    std::uintptr_t lowest = static_cast<std::uintptr_t>(-1);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_LOAD && ph.p_vaddr < lowest)
            lowest = ph.p_vaddr;
    }
    if (lowest == static_cast<std::uintptr_t>(-1))
        return info->dlpi_addr;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return (info->dlpi_addr + lowest) & ~(page - 1);
}

int Visit(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    if (search->handle != info->dlpi_addr && search->handle != ImageStart(info))
        return 0;
    search->result = ImageSearch::NoResources;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE)
            continue;
        const auto* segment = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* desc = nullptr;
        std::size_t descSize = 0;
        switch (FindNote(segment, ph.p_memsz, ph.p_align, rsformat::NoteName, rsformat::NoteType, desc,
                         descSize)) {
        case NoteSearch::NotFound:
            break;
        case NoteSearch::Found:
            if (search->result == ImageSearch::Found) {
                search->result = ImageSearch::Malformed; // one blob per module, in whichever segment
                return 1;
            }
            search->result = ImageSearch::Found;
            search->blob = desc;
            search->size = descSize;
            break;
        case NoteSearch::Malformed:
        case NoteSearch::Ambiguous:
            search->result = ImageSearch::Malformed;
            return 1;
        }
    }
    return 1;
}

} // namespace

ImageSearch FindImageResources(void* instanceHandle, const unsigned char*& blob, std::size_t& size) {
    if (instanceHandle == nullptr)
        return ImageSearch::NoImage;
    Search search;
    search.handle = reinterpret_cast<std::uintptr_t>(instanceHandle);
    dl_iterate_phdr(&Visit, &search);
    if (search.result == ImageSearch::Found) {
        blob = search.blob;
        size = search.size;
    }
    return search.result;
}

#endif

} // namespace rs
