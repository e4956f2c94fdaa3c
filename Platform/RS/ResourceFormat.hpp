// The byte layout of a module's resource blob, shared by the resource compiler (which writes
// it) and the resource library (which reads it). Nothing here depends on the platform, so the
// compiler can be built as a plain host tool.
//
// Blob: all integers little-endian; a type is four characters in reading order.
//
//   offset 0   magic "NLRB"
//          4   u16 format version (1)
//          6   u16 reserved, 0
//          8   u32 resource count
//         12   the resources, one after another:
//                char[4] type, i16 id, u16 reserved (0), u32 size, size bytes,
//                zero padding up to a multiple of 4
//              The last resource ends exactly at the end of the blob; (type, id) is unique.
//
// Payloads the library understands:
//   STR#  u16 item count, then per item: u16 byte count, that many bytes of UTF-8 (no NUL)
//   MDID  u32 developer id, u32 add-on id (exactly 8 bytes)
// Every other type (dialogs, icons, ...) is opaque bytes to the library.
//
// Where the blob lives in a module image:
//   ELF      an SHT_NOTE section ".note.nordlint.res" holding one note named "NLRES", type 1,
//            whose descriptor is the blob; the linker puts it in a PT_NOTE segment.
//   Windows  an RCDATA resource named "NLRES".
#pragma once

#include <cstddef>
#include <cstdint>

namespace rsformat {

constexpr std::uint32_t TypeCode(char a, char b, char c, char d) {
    return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
           (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}

constexpr std::uint32_t StringListType = TypeCode('S', 'T', 'R', '#');
constexpr std::uint32_t ModuleIdType = TypeCode('M', 'D', 'I', 'D');

constexpr char BlobMagic[4] = {'N', 'L', 'R', 'B'};
constexpr std::uint16_t BlobVersion = 1;
constexpr std::size_t BlobHeaderSize = 12;
constexpr std::size_t RecordHeaderSize = 12;
constexpr std::size_t RecordAlignment = 4;
constexpr std::size_t ModuleIdSize = 8;

constexpr char NoteName[] = "NLRES"; // namesz counts the NUL: 6
constexpr std::uint32_t NoteType = 1;
constexpr char NoteSection[] = ".note.nordlint.res";
constexpr char WindowsResourceName[] = "NLRES";

} // namespace rsformat
