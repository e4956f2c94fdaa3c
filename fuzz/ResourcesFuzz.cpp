// What the resource library reads of a module over arbitrary bytes: the note segment walk that
// finds the blob in a module image, and the blob itself with every payload the library
// understands. It must never crash or read outside the bytes (the sanitizers watch); a found
// note lies within the segment; an accepted blob passes the table check, opens as a resource
// module whose lookups all answer, and written again in its own layout parses to the same table.
#include "RS/NoteSegment.hpp"
#include "RS/RS.hpp"
#include "RS/ResourceBlob.hpp"
#include "RS/ResourceFormat.hpp"
#include "rescomp/BlobWriter.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Every lookup the host and the add-on make, for each resource the table holds.
void LookUpAll(GSResModule module, const rs::ResourceTable& table) {
    for (const auto& [key, payload] : table) {
        GS::ByteString bytes;
        if (!RSGetResourceBytes(key.type, key.id, module, bytes) || bytes.size() != payload.size())
            Fail("a resource of the table is not found by its type and id");
        if (key.type == rsformat::StringListType) {
            for (std::int32_t i = 0; i <= 3; ++i) {
                const char* text = nullptr;
                std::size_t length = 0;
                rs::FindStringListItem(payload, i, text, length);
                GS::UniString s;
                RSGetIndString_ParamAdapter(&s, key.id, i, module, 0, "fuzz", 0);
            }
        } else if (key.type == rsformat::ModuleIdType) {
            std::uint32_t developer = 0, local = 0;
            RSGetModuleId(key.id, module, developer, local);
        } else if (key.type == rsformat::DialogType) {
            RS::DialogRecord dialog;
            if (!RSLoadDialogRecord(module, key.id, dialog))
                Fail("an accepted dialog does not load");
        } else if (key.type == rsformat::IconType) {
            for (std::int32_t dpi : {96, 192, 0}) {
                RS::IconImage image;
                RSGetIconPNG(module, key.id, dpi, image);
            }
        } else if (key.type == rsformat::ModuleIconType) {
            for (std::int32_t side : {16, 32, 256}) {
                RS::IconImage image;
                RSGetModuleIconPNG(module, key.id, side, image);
            }
        }
    }
}

void CheckBlob(const unsigned char* data, std::size_t size) {
    rs::ResourceTable table;
    const char* why = nullptr;
    const bool accepted = rs::ParseResourceBlob(data, size, table, why);
    const GSResModule module = RSInitModuleFromBlob(data, size);
    if (accepted != (module != InvalidResModule))
        Fail("the resource module opens a blob the parser refuses, or the other way round");
    if (!accepted) {
        if (why == nullptr || !table.empty())
            Fail("a refused blob has no reason or leaves resources behind");
        return;
    }
    if (!rs::CheckResourceTable(table, why))
        Fail("an accepted blob fails the table check");
    LookUpAll(module, table);
    RSRemoveModuleImageCache(module);
    RS::ResModuleClosed(module);

    std::vector<rescomp::BlobResource> resources;
    for (const auto& [key, payload] : table)
        resources.push_back({key.type, key.id, std::string(payload.data(), payload.size())});
    const std::string again = rescomp::WriteResourceBlob(resources);
    rs::ResourceTable reread;
    if (!rs::ParseResourceBlob(reinterpret_cast<const unsigned char*>(again.data()), again.size(), reread,
                               why) ||
        reread.size() != table.size())
        Fail("the table written again does not parse");
    auto a = table.begin();
    for (auto b = reread.begin(); b != reread.end(); ++a, ++b)
        if (a->first.type != b->first.type || a->first.id != b->first.id || a->second != b->second)
            Fail("the table written again parses to another table");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t alignment : {4, 8}) {
        const unsigned char* descriptor = nullptr;
        std::size_t descriptorSize = 0;
        if (rs::FindNote(data, size, alignment, "NLRES", 1, descriptor, descriptorSize) ==
            rs::NoteSearch::Found) {
            if (descriptor < data || descriptor + descriptorSize > data + size)
                Fail("the note found lies outside the segment");
            CheckBlob(descriptor, descriptorSize);
        }
    }
    CheckBlob(data, size);
    return 0;
}
