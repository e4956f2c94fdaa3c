/*
 * Collects the resources a loaded module carries and hands them over as one checked table. On
 * Windows the system lists resource types and then names through two callbacks that share one
 * record; plain payloads go straight into a private table, while the images of named icon groups
 * are gathered and merged once the walk is over. Elsewhere the loaded modules are walked until one
 * matches the handle, its note segments are searched for a single blob, and the blob is parsed
 * after the walk. Either way the caller's table is emptied before anything else happens.
 */
#include "RS/ModuleImage.hpp"

#include "RS/NoteSegment.hpp"
#include "RS/ResourceFormat.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <link.h>
#include <unistd.h>
#endif

namespace rs {

#if defined(_WIN32)

namespace {

// `png` points into the mapped module and owns nothing, so it is good only while the module stays
// loaded.
struct GroupImage {
    const unsigned char* png = nullptr;
    std::size_t size = 0;
    std::uint32_t width = 0, height = 0;
};

struct NamedImage {
    std::uint32_t dpi = 0;
    GroupImage image;
};

// Travels through the enumeration as its LONG_PTR argument. A callback can tell the system only to
// stop or go on, so the cause of a stop is kept here and looked at after the walk.
struct Reading {
    HMODULE module = nullptr;
    ResourceTable* table = nullptr;
    bool found = false;
    const char* why = nullptr; // set when the reading stopped on a malformed resource
    bool outOfMemory = false;
    GS::Map<std::int16_t, GS::Vector<NamedImage>> icons; // the images of each ICON, by resolution
};

// Lets a reader record its reason and fail in one statement. Only the pointer is kept, so `why`
// must outlive the walk, as a literal does.
bool Stop(Reading& reading, const char* why) {
    reading.why = why;
    return false;
}

// The bytes of resource (name, type); false when it cannot be had.
bool ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, const unsigned char*& data, std::size_t& size) {
    // A failed step passes null down the chain, so one test at the end covers all three. Win32
    // needs no unlock or free for the pointer obtained.
    HRSRC info = FindResourceA(module, name, type);
    HGLOBAL loaded = info == nullptr ? nullptr : LoadResource(module, info);
    const void* locked = loaded == nullptr ? nullptr : LockResource(loaded);
    if (locked == nullptr)
        return false;
    data = static_cast<const unsigned char*>(locked);
    size = SizeofResource(module, info);
    return true;
}

std::uint16_t U16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Bits above the lowest 16 are dropped, so ranges are checked earlier: dpi in ParseIconGroupName,
// width and height in ReadGroupImages.
void PutU16(GS::ByteString& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The low half goes first, which makes the whole number little-endian: 0x00012345 becomes 45 23 01
// 00.
void PutU32(GS::ByteString& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// The images of an icon group, each with its size from the PNG's header (the group's one-byte
// fields stop at 255).
bool ReadGroupImages(Reading& reading, LPCSTR name, GS::Vector<GroupImage>& images) {
    const unsigned char* group = nullptr;
    std::size_t size = 0;
    if (!ResourceBytes(reading.module, name, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, group, size) ||
        size < 6)
        return Stop(reading, "an icon group cannot be read");
    const std::size_t count = U16(group + 4);
    // A header of 6 bytes and 14 for each entry: two images need exactly 34 bytes. This match
    // keeps the entry reads below inside the resource.
    if (U16(group) != 0 || U16(group + 2) != 1 || count == 0 || size != 6 + 14 * count)
        return Stop(reading, "an icon group is malformed");
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* entry = group + 6 + 14 * i;
        GroupImage image;
        if (!ResourceBytes(reading.module, MAKEINTRESOURCEA(U16(entry + 12)),
                           MAKEINTRESOURCEA(3) /* RT_ICON */, image.png, image.size))
            return Stop(reading, "an icon group names an image it does not have");
        static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // The width and height end at byte 24, after the 8-byte signature, the chunk length and
        // the chunk name. The size test stands first so that neither memcmp reads past a shorter
        // image.
        if (image.size < 24 || std::memcmp(image.png, signature, 8) != 0 ||
            std::memcmp(image.png + 12, "IHDR", 4) != 0)
            return Stop(reading, "an icon image is not a PNG image");
        image.width = BigEndian32(image.png + 16);
        image.height = BigEndian32(image.png + 20);
        // PutImage stores width and height in 16 bits and the byte count in 32, so anything larger
        // would be cut short in the payload.
        if (image.width == 0 || image.height == 0 || image.width > 0xFFFF || image.height > 0xFFFF ||
            image.size > 0xFFFFFFFFu)
            return Stop(reading, "an icon image has an impossible size");
        images.push_back(image);
    }
    return true;
}

// Appends a 10-byte header and then the PNG unchanged: an image of 500 bytes adds 510.
void PutImage(GS::ByteString& payload, std::uint32_t dpi, const GroupImage& image) {
    PutU16(payload, dpi);
    PutU16(payload, image.width);
    PutU16(payload, image.height);
    PutU32(payload, static_cast<std::uint32_t>(image.size));
    payload.append(reinterpret_cast<const char*>(image.png), image.size);
}

// "I<id>&<dpi>", written as rsformat::IconGroupName writes it: one image of the ICON `id` for
// screens of `dpi`.
bool ParseIconGroupName(const char* name, std::int16_t& id, std::uint32_t& dpi) {
    long number = 0, resolution = 0;
    char tail = 0;
    // The final %c catches trailing text: I5&96 converts two fields, I5&96x three.
    if (std::sscanf(name, "I%ld&%ld%c", &number, &resolution, &tail) != 2 || number < -32768 ||
        number > 32767 || resolution < 1 || resolution > 0xFFFF)
        return false;
    id = static_cast<std::int16_t>(number);
    dpi = static_cast<std::uint32_t>(resolution);
    // sscanf reads I5&96 and I+5&096 as the same numbers. Writing them back and comparing leaves
    // one accepted spelling for each pair.
    return rsformat::IconGroupName(id, static_cast<int>(dpi)) == name;
}

// A numbered icon group is the module file's own icon (GICN), all its sizes; a named one is one
// image of an ICON, gathered here and made one payload when the walk is over.
bool ReadIconGroup(Reading& reading, LPSTR name) {
    GS::Vector<GroupImage> images;
    if (!IS_INTRESOURCE(name)) {
        std::int16_t id = 0;
        std::uint32_t dpi = 0;
        if (!ParseIconGroupName(name, id, dpi))
            return Stop(reading, "an icon group's name is not I<id>&<dpi>");
        if (!ReadGroupImages(reading, name, images))
            return false;
        if (images.size() != 1)
            return Stop(reading, "a named icon group holds more than one image");
        // The first group of an ICON creates its list here. Later groups add to it, and
        // resolutions must differ so that the sorted order is definite.
        GS::Vector<NamedImage>& of = reading.icons[id];
        for (const NamedImage& other : of)
            if (other.dpi == dpi)
                return Stop(reading, "an icon has two images for one resolution");
        of.push_back(NamedImage{dpi, images[0]});
        return true;
    }
    if (!ReadGroupImages(reading, name, images))
        return false;
    GS::ByteString payload;
    PutU16(payload, static_cast<std::uint32_t>(images.size()));
    // These records carry dpi 0, a value no named image can have, since ParseIconGroupName demands
    // at least 1.
    for (const GroupImage& image : images)
        PutImage(payload, 0, image);
    // The system passes a resource number as the pointer's value. Ids are signed 16-bit numbers,
    // so 65531 becomes -5.
    const auto id = static_cast<std::int16_t>(reinterpret_cast<std::uintptr_t>(name));
    if (!reading.table->emplace(ResourceKey{rsformat::ModuleIconType, id}, std::move(payload)).second)
        return Stop(reading, "a resource type and id occur twice");
    reading.found = true;
    return true;
}

// Each ICON's images, lowest resolution first, as one payload.
bool AddNamedIcons(Reading& reading) {
    for (auto& [id, images] : reading.icons) {
        // Groups need not be listed by number: as text, 192 comes before 96.
        std::sort(images.begin(), images.end(),
                  [](const NamedImage& a, const NamedImage& b) { return a.dpi < b.dpi; });
        GS::ByteString payload;
        PutU16(payload, static_cast<std::uint32_t>(images.size()));
        for (const NamedImage& named : images)
            PutImage(payload, named.dpi, named.image);
        if (!reading.table->emplace(ResourceKey{rsformat::IconType, id}, std::move(payload)).second)
            return Stop(reading, "a resource type and id occur twice");
        reading.found = true;
    }
    return true;
}

// Our own types are named by their four characters; every resource of ours has a number.
bool OwnType(LPCSTR type, std::uint32_t& code) {
    // A numbered type is no valid string pointer, so this test must come before strlen.
    if (IS_INTRESOURCE(type) || std::strlen(type) != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (type[i] < 0x21 || type[i] > 0x7E)
            return false;
    code = rsformat::TypeCode(type[0], type[1], type[2], type[3]);
    return true;
}

BOOL CALLBACK VisitName(HMODULE, LPCSTR type, LPSTR name, LONG_PTR context) {
    auto& reading = *reinterpret_cast<Reading*>(context);
    // Nothing may be thrown through the system's frames: out of memory ends the walk instead.
    try {
        // Icon groups are the only numbered type VisitType lets through, so a number here needs no
        // further check.
        if (IS_INTRESOURCE(type))
            return ReadIconGroup(reading, name);
        std::uint32_t code = 0;
        // Called for `code` alone: VisitType has already accepted this type with the same test.
        OwnType(type, code);
        if (!IS_INTRESOURCE(name))
            return Stop(reading, "a resource of ours is named, not numbered");
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        if (!ResourceBytes(reading.module, name, type, data, size))
            return Stop(reading, "a resource cannot be read");
        const auto id = static_cast<std::int16_t>(reinterpret_cast<std::uintptr_t>(name));
        // A copy, so the table does not depend on the module staying loaded.
        GS::ByteString bytes(reinterpret_cast<const char*>(data), size);
        if (!reading.table->emplace(ResourceKey{code, id}, std::move(bytes)).second)
            return Stop(reading, "a resource type and id occur twice");
        reading.found = true;
        return TRUE;
    } catch (const std::bad_alloc&) {
        reading.outOfMemory = true;
        return FALSE;
    }
}

BOOL CALLBACK VisitType(HMODULE module, LPSTR type, LONG_PTR context) {
    auto& reading = *reinterpret_cast<Reading*>(context);
    std::uint32_t code = 0;
    // Of the system's types only the icon groups are ours; the images they name are read with them.
    if (IS_INTRESOURCE(type) ? reinterpret_cast<std::uintptr_t>(type) != 14 : !OwnType(type, code))
        return TRUE;
    // Its result could not tell a malformed resource from a lack of memory, so the shared record
    // decides whether the walk goes on to the next type.
    EnumResourceNamesA(module, type, &VisitName, context);
    return reading.why == nullptr && !reading.outOfMemory;
}

} // namespace

ImageSearch ReadImageResources(void* instanceHandle, ResourceTable& out, const char*& why) {
    out.clear();
    // To the Win32 calls below a null handle would mean the program's own executable.
    if (instanceHandle == nullptr)
        return ImageSearch::NoImage;
    // Is there such a module loaded at all? Its own file name says so without taking a reference.
    wchar_t file[8];
    // A path cut off at 8 characters still proves that the module exists; only an empty result for
    // another reason means there is none.
    if (GetModuleFileNameW(static_cast<HMODULE>(instanceHandle), file, 8) == 0 &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return ImageSearch::NoImage;
    ResourceTable table;
    Reading reading;
    reading.module = static_cast<HMODULE>(instanceHandle);
    reading.table = &table;
    EnumResourceTypesA(reading.module, &VisitType, reinterpret_cast<LONG_PTR>(&reading));
    if (!reading.outOfMemory && reading.why == nullptr)
        AddNamedIcons(reading);
    // The exception held back in VisitName is raised here, where no system frame is left to cross.
    if (reading.outOfMemory)
        throw std::bad_alloc();
    if (reading.why != nullptr) {
        why = reading.why;
        return ImageSearch::Malformed;
    }
    if (!reading.found)
        return ImageSearch::NoResources;
    if (!CheckResourceTable(table, why))
        return ImageSearch::Malformed;
    // Until this point everything went into the local table, so each earlier return leaves `out`
    // empty.
    out.swap(table);
    return ImageSearch::Found;
}

#else

namespace {

// Carries the handle into Visit and the outcome back. `result` keeps NoImage when no module
// matches, and `blob` is borrowed from the mapped image.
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
    // Rounds down to a page, which works because page sizes are powers of two: bias 0 and lowest
    // address 0x400040 give 0x400000 with 4096-byte pages.
    return (info->dlpi_addr + lowest) & ~(page - 1);
}

// Returns 0 to go on to the next module and 1 to end the walk. It allocates nothing, so no
// exception can cross dl_iterate_phdr.
int Visit(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    if (search->handle != info->dlpi_addr && search->handle != ImageStart(info))
        return 0;
    // The module is known to exist from here on, so finding no note means NoResources, no longer
    // NoImage.
    search->result = ImageSearch::NoResources;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE)
            continue;
        // Program headers give addresses before relocation; adding the load bias yields the one in
        // memory.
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

ImageSearch ReadImageResources(void* instanceHandle, ResourceTable& out, const char*& why) {
    out.clear();
    // Zero would match the load bias of a program linked at a fixed address.
    if (instanceHandle == nullptr)
        return ImageSearch::NoImage;
    Search search;
    search.handle = reinterpret_cast<std::uintptr_t>(instanceHandle);
    dl_iterate_phdr(&Visit, &search);
    if (search.result == ImageSearch::Malformed)
        why = "its resource note is malformed";
    if (search.result != ImageSearch::Found)
        return search.result;
    // Parsing waits until the walk has ended because it may allocate and throw. The blob still
    // lies in the image, so the module must stay loaded until this returns.
    return ParseResourceBlob(search.blob, search.size, out, why) ? ImageSearch::Found
                                                                 : ImageSearch::Malformed;
}

#endif

} // namespace rs
