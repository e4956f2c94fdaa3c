/*
 * Keeps the resource tables of opened modules in one registry and answers lookups from it. Opening
 * reads or parses a table without the lock, then registers it under a fresh id. Lookups go through
 * one helper that takes the lock, finds module and resource, and runs a callback on the payload;
 * the callback copies or decodes what the caller needs before the lock is released. Closing a
 * module makes its lookups fail but keeps its memory, which removal frees. Failures are reported
 * through return values, many with a line on stderr.
 */
#include "RS/RS.hpp"

#include "RS/DialogResource.hpp"
#include "RS/IconResource.hpp"
#include "RS/ModuleImage.hpp"
#include "RS/ResourceBlob.hpp"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace {

struct OpenModule {
    rs::ResourceTable resources;
    bool closed = false;
};

// `mutex` guards both other members. It is not recursive, so code that holds it must not call
// another function here that takes it.
struct Registry {
    std::mutex mutex;
    // A closed module keeps its entry until RSRemoveModuleImageCache erases it.
    GS::Map<GSResModule, OpenModule> modules;
    GSResModule nextId = 0;
};

// Never destroyed: a module's unload hook may run after this library's static destructors
// when the process exits without unloading it first. Static storage, so nothing is left on
// any heap either.
Registry& TheRegistry() {
    alignas(Registry) static unsigned char storage[sizeof(Registry)];
    // The language runs this initialisation once even when several threads arrive together, so the
    // registry needs no lock for its own creation.
    static Registry* registry = new (storage) Registry;
    return *registry;
}

const char* OrUnknown(const char* sourceFile) {
    return sourceFile != nullptr ? sourceFile : "?";
}

// Takes the most significant byte first: 0x53545223 gives STR#. Bytes outside printable ASCII
// become question marks, so a diagnostic stays readable for any type number.
void TypeText(std::uint32_t type, char (&text)[5]) {
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((type >> (24 - 8 * i)) & 0xFF);
        text[i] = c >= 0x20 && c < 0x7F ? c : '?';
    }
    text[4] = '\0';
}

// Takes the contents of `resources` by swapping, which leaves the caller's table empty and copies
// no payload under the lock.
GSResModule Register(rs::ResourceTable&& resources) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    GSResModule id = registry.nextId;
    OpenModule& module = registry.modules[id];
    module.resources.swap(resources);
    // Advanced only after the entry exists: if the insertion throws, no id has been handed out.
    // Removal never lowers it, so an old id cannot come to mean a newer module.
    ++registry.nextId;
    return id;
}

// `origin` only names the source in diagnostics. Registration is inside the try as well, since
// adding the map entry can run out of memory too.
GSResModule OpenBlob(const unsigned char* blob, std::size_t size, const char* origin) {
    try {
        rs::ResourceTable table;
        const char* why = "";
        if (!rs::ParseResourceBlob(blob, size, table, why)) {
            std::fprintf(stderr, "RS: %s: %s\n", origin, why);
            return InvalidResModule;
        }
        return Register(std::move(table));
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "RS: %s: out of memory\n", origin);
        return InvalidResModule;
    }
}

// Runs `use` on the payload of (type, resId) and on the module's whole table under the
// registry's lock. False when the module is unknown or closed or has no such resource.
template <typename Use>
bool WithResourceIn(std::uint32_t type, GSResID resId, GSResModule module, const char* sourceFile,
                    int sourceLine, Use&& use) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    char typeText[5];
    TypeText(type, typeText);
    auto m = registry.modules.find(module);
    // An id that was never issued, one already removed and one marked closed all end here with the
    // same message.
    if (m == registry.modules.end() || m->second.closed) {
        std::fprintf(stderr, "RS: %s %d: resource module %lld is not open (%s:%d)\n", typeText, resId,
                     static_cast<long long>(module), OrUnknown(sourceFile), sourceLine);
        return false;
    }
    auto r = m->second.resources.find(rs::ResourceKey{type, resId});
    if (r == m->second.resources.end()) {
        std::fprintf(stderr, "RS: %s %d: no such resource in module %lld (%s:%d)\n", typeText, resId,
                     static_cast<long long>(module), OrUnknown(sourceFile), sourceLine);
        return false;
    }
    // The references are good only while the lock is held, so `use` must copy what it wants to
    // keep and must not call back into the registry. Its result becomes the lookup's result.
    return use(r->second, m->second.resources);
}

// For callers that need just the one payload. Capturing `use` by reference is fine because the
// lookup calls it before returning.
template <typename Use>
bool WithResource(std::uint32_t type, GSResID resId, GSResModule module, const char* sourceFile,
                  int sourceLine, Use&& use) {
    return WithResourceIn(
        type, resId, module, sourceFile, sourceLine,
        [&use](const GS::ByteString& payload, const rs::ResourceTable&) { return use(payload); });
}

bool GetIcon(std::uint32_t type, GSResModule module, GSResID iconId, std::int32_t wanted, RS::IconImage& out,
             const char* caller) {
    if (wanted <= 0)
        return false;
    try {
        return WithResource(type, iconId, module, caller, 0, [&](const GS::ByteString& payload) {
            // The comparison tells PickIconImage which of the two meanings `wanted` has.
            if (rs::PickIconImage(payload, type == rsformat::IconType, wanted, out))
                return true;
            std::fprintf(stderr, "RS: icon %d has no image for %d in module %lld\n", iconId, wanted,
                         static_cast<long long>(module));
            return false;
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

GSResModule RSInitModuleImageCache(void* instanceHandle) {
    // The image is read before the registry is locked: reading it takes the loader's lock,
    // which a module being loaded already holds when its attach hook calls in here.
    try {
        rs::ResourceTable table;
        const char* why = "";
        switch (rs::ReadImageResources(instanceHandle, table, why)) {
        case rs::ImageSearch::Found:
            return Register(std::move(table));
        case rs::ImageSearch::NoImage:
            std::fprintf(stderr, "RS: no loaded module has instance handle %p\n", instanceHandle);
            return InvalidResModule;
        case rs::ImageSearch::NoResources:
            return InvalidResModule; // not every module carries resources; nothing to say
        case rs::ImageSearch::Malformed:
            std::fprintf(stderr, "RS: module image at %p: %s\n", instanceHandle, why);
            return InvalidResModule;
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "RS: module image at %p: out of memory\n", instanceHandle);
    }
    // Reached after running out of memory, which is reported like the other failures so that no
    // std::bad_alloc from the reading leaves this function.
    return InvalidResModule;
}

GSResModule RSInitModuleFromBlob(const void* blob, std::size_t size) {
    return OpenBlob(static_cast<const unsigned char*>(blob), size, "resource blob");
}

// Waits for a lookup in progress, then frees the tables; later lookups find no entry. Removing an
// unknown id does nothing.
void RSRemoveModuleImageCache(GSResModule module) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.modules.erase(module);
}

namespace RS {
// Sets a mark only, so it may come before or after removal: an unknown id is ignored, and a
// repeated call changes nothing.
void ResModuleClosed(GSResModule module) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto m = registry.modules.find(module);
    if (m != registry.modules.end())
        m->second.closed = true;
}
} // namespace RS

bool RSGetIndString_ParamAdapter(GS::UniString* result, GSResID resId, std::int32_t index, GSResModule module,
                                 std::int32_t stringType, const char* sourceFile, int sourceLine) {
    if (result == nullptr)
        return false;
    // Refused before the lock is taken, whether or not the resource exists.
    if (stringType != 0) {
        std::fprintf(stderr, "RS: STR# %d: string type %d is not supported (%s:%d)\n", resId, stringType,
                     OrUnknown(sourceFile), sourceLine);
        return false;
    }
    try {
        return WithResource(
            rsformat::StringListType, resId, module, sourceFile, sourceLine,
            [&](const GS::ByteString& payload) {
                // Will point into the payload, so the string has to be built inside this callback,
                // while the lock still protects the bytes.
                const char* text = nullptr;
                std::size_t length = 0;
                if (!rs::FindStringListItem(payload, index, text, length)) {
                    std::fprintf(stderr, "RS: STR# %d has no item %d in module %lld (%s:%d)\n", resId, index,
                                 static_cast<long long>(module), OrUnknown(sourceFile), sourceLine);
                    return false;
                }
                *result = GS::UniString(text, length, GS::CC_UTF8);
                return true;
            });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool RSGetResourceBytes(std::uint32_t type, GSResID resId, GSResModule module, GS::ByteString& out) {
    try {
        return WithResource(type, resId, module, "RSGetResourceBytes", 0, [&](const GS::ByteString& payload) {
            // Copied under the lock, so the caller's bytes outlive a later removal of the module.
            out = payload;
            return true;
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool RSGetModuleId(GSResID resId, GSResModule module, std::uint32_t& developerId, std::uint32_t& addOnId) {
    return WithResource(rsformat::ModuleIdType, resId, module, "RSGetModuleId", 0,
                        [&](const GS::ByteString& payload) {
                            const auto* p = reinterpret_cast<const unsigned char*>(payload.data());
                            // Builds a little-endian number from single bytes, whatever the
                            // alignment or the machine's byte order: 01 02 00 00 gives 513. The
                            // two calls cover payload bytes 0 to 7.
                            auto word = [p](int at) {
                                return std::uint32_t(p[at]) | (std::uint32_t(p[at + 1]) << 8) |
                                       (std::uint32_t(p[at + 2]) << 16) | (std::uint32_t(p[at + 3]) << 24);
                            };
                            developerId = word(0);
                            addOnId = word(4);
                            return true;
                        });
}

bool RSLoadDialogRecord(GSResModule module, GSResID dialogId, RS::DialogRecord& out) {
    try {
        return WithResourceIn(rsformat::DialogType, dialogId, module, "RSLoadDialogRecord", 0,
                              [&](const GS::ByteString& dialog, const rs::ResourceTable& table) {
                                  // Help is optional and shares the dialog's id. Looking it up in
                                  // the table already at hand keeps both under one lock; a second
                                  // lookup through WithResource would block on the mutex.
                                  auto help = table.find(rs::ResourceKey{rsformat::DialogHelpType, dialogId});
                                  // Decoding fills a local record, so running out of memory
                                  // halfway leaves `out` as it was.
                                  RS::DialogRecord decoded;
                                  rs::DecodeDialog(dialogId, dialog,
                                                   help == table.end() ? nullptr : &help->second, decoded);
                                  out = std::move(decoded);
                                  return true;
                              });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool RSGetIconPNG(GSResModule module, GSResID iconId, std::int32_t dpi, RS::IconImage& out) {
    return GetIcon(rsformat::IconType, module, iconId, dpi, out, "RSGetIconPNG");
}

bool RSGetModuleIconPNG(GSResModule module, GSResID iconId, std::int32_t size, RS::IconImage& out) {
    return GetIcon(rsformat::ModuleIconType, module, iconId, size, out, "RSGetModuleIconPNG");
}
