// The dialog (GSDG) and help (DLGH) payloads of a resource blob: checked once when the blob is
// opened, decoded when a dialog is looked up.
#pragma once

#include "GS/Allocator.hpp"
#include "RS/DialogRecord.hpp"

#include <cstddef>
#include <cstdint>

namespace rs {

// False when the payload breaks its layout (see ResourceFormat.hpp); `itemCount` is the
// number of items, which a dialog and its help must agree on.
bool CheckDialog(const unsigned char* p, std::size_t size, std::uint16_t& itemCount);
bool CheckDialogHelp(const unsigned char* p, std::size_t size, std::uint16_t& itemCount);

// Decodes a dialog and, when not null, its help, both accepted by their checks. May throw
// std::bad_alloc; `out` is then partly written.
void DecodeDialog(std::int16_t id, const GS::ByteString& dialog, const GS::ByteString* help,
                  RS::DialogRecord& out);

} // namespace rs
