// The resource library: an add-on's resources (strings, module id, dialogs, icons) read from the
// add-on's own module image.
#pragma once

#include "GS/Allocator.hpp"
#include "GS/PlatformExport.hpp"
#include "GS/UniString.hpp"
#include "RS/DialogRecord.hpp"
#include "RS/IconImage.hpp"
#include "RS/ResourceFormat.hpp"

#include <cstddef>
#include <cstdint>

using GSResModule = std::int64_t;
using GSResID = std::int16_t;

constexpr GSResModule InvalidResModule = -1;

// The module whose image holds the resources, named by its instance handle (the load address
// of the module). -1 when the image carries no resources. Each call opens a cache of its own
// with a new id; ids are never reused.
NL_PLATFORM_API GSResModule RSInitModuleImageCache(void* instanceHandle);
// Returns all memory the module's cache holds.
NL_PLATFORM_API void RSRemoveModuleImageCache(GSResModule module);

namespace RS {
// From now on lookups in `module` fail, whether or not its cache was removed yet.
NL_PLATFORM_API void ResModuleClosed(GSResModule module);
} // namespace RS

// Item `index` (from 1) of STR# resource `resId`. stringType 0 is the plain string list. The
// source location only serves the library's diagnostics. False (result untouched) when there
// is no such resource or item.
NL_PLATFORM_API bool RSGetIndString_ParamAdapter(GS::UniString* result, GSResID resId, std::int32_t index,
                                                 GSResModule module, std::int32_t stringType,
                                                 const char* sourceFile, int sourceLine);

// The raw bytes of resource (type, resId), the type as four characters with the first in the
// most significant byte (rsformat::TypeCode). False (out untouched) when there is none.
NL_PLATFORM_API bool RSGetResourceBytes(std::uint32_t type, GSResID resId, GSResModule module,
                                        GS::ByteString& out);

// MDID resource `resId`: the developer's id, then the add-on's own. False (outputs untouched)
// when there is none.
NL_PLATFORM_API bool RSGetModuleId(GSResID resId, GSResModule module, std::uint32_t& developerId,
                                   std::uint32_t& addOnId);

// A module over a blob in memory, for tools and tests that have the bytes but no image. The
// bytes are copied. -1 when the blob is malformed.
NL_PLATFORM_API GSResModule RSInitModuleFromBlob(const void* blob, std::size_t size);

// Dialog `dialogId` (its GSDG resource) with the anchors and tooltips of its help (the DLGH
// resource of the same id) when it has one. False (out untouched) when there is no such dialog.
NL_PLATFORM_API bool RSLoadDialogRecord(GSResModule module, GSResID dialogId, RS::DialogRecord& out);

// The image of icon `iconId` for a screen of `dpi`: the one drawn for the lowest resolution at
// least `dpi`, else the sharpest there is. False (out untouched) when there is no such icon.
NL_PLATFORM_API bool RSGetIconPNG(GSResModule module, GSResID iconId, std::int32_t dpi, RS::IconImage& out);

// The image of `size` x `size` pixels of the module file's own icon `iconId`. False (out
// untouched) when there is none of that size.
NL_PLATFORM_API bool RSGetModuleIconPNG(GSResModule module, GSResID iconId, std::int32_t size,
                                        RS::IconImage& out);
