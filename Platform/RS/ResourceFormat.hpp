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
// Payloads the library understands ("text" is a u16 byte count and that many bytes of UTF-8,
// no NUL):
//   STR#  u16 item count, then that many texts
//   MDID  u32 developer id, u32 add-on id (exactly 8 bytes)
//   GSDG  a dialog: u16 DialogKind, u16 header words 1 and 2, i16 x, i16 y, u16 width,
//         u16 height, text title, u16 item count, then per item (ids 1, 2, ... in order):
//           u16 ItemKind, u16 style word, i16 x, i16 y, u16 width, u16 height,
//           u16 word count and that many u16 words, i16 icon id (0: none),
//           text, text range minimum, text range maximum (both empty unless a RealEdit)
//   DLGH  the help of the GSDG of the same id: text dialog name, u16 item count (that of the
//         dialog), then per item in id order: text anchor name, text tooltip (may be empty)
//   ICON  an icon's images, one per resolution; GICN the module file's own icon, one image per
//         size: u16 image count, then per image: u16 dpi (0 in a GICN), u16 width,
//         u16 height, u32 byte count and that many bytes of PNG
// Every other type is opaque bytes to the library.
//
// Where the resources live in a module image:
//   ELF      an SHT_NOTE section ".note.nordlint.res" holding one note named "NLRES", type 1,
//            whose descriptor is the blob; the linker puts it in a PT_NOTE segment.
//   Windows  no blob: each resource is a Windows resource numbered by the 16 bits of its id.
//            Our own types are named by their four characters, with the payloads above. Each
//            image of an ICON is an icon group of its own (RT_GROUP_ICON over one RT_ICON, the
//            PNG file) named "I<id>&<dpi>", e.g. "I10005&96"; a GICN is the numbered icon group
//            of all its sizes, growing. The module's version resource is the system's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rsformat {

constexpr std::uint32_t TypeCode(char a, char b, char c, char d) {
    return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
           (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}

constexpr std::uint32_t StringListType = TypeCode('S', 'T', 'R', '#');
constexpr std::uint32_t ModuleIdType = TypeCode('M', 'D', 'I', 'D');
constexpr std::uint32_t DialogType = TypeCode('G', 'S', 'D', 'G');
constexpr std::uint32_t DialogHelpType = TypeCode('D', 'L', 'G', 'H');
constexpr std::uint32_t IconType = TypeCode('I', 'C', 'O', 'N');
constexpr std::uint32_t ModuleIconType = TypeCode('G', 'I', 'C', 'N');

enum class DialogKind : std::uint16_t { Palette = 1, Modal = 2 };

enum class ItemKind : std::uint16_t {
    LeftText = 1,
    RealEdit = 2,
    CheckBox = 3,
    UserItem = 4,
    PopUp = 5,
    IconButton = 6,
    Icon = 7,
    Button = 8,
};
constexpr std::uint16_t LastItemKind = 8;

constexpr char BlobMagic[4] = {'N', 'L', 'R', 'B'};
constexpr std::uint16_t BlobVersion = 1;
constexpr std::size_t BlobHeaderSize = 12;
constexpr std::size_t RecordHeaderSize = 12;
constexpr std::size_t RecordAlignment = 4;
constexpr std::size_t ModuleIdSize = 8;

constexpr char NoteName[] = "NLRES"; // namesz counts the NUL: 6
constexpr std::uint32_t NoteType = 1;
constexpr char NoteSection[] = ".note.nordlint.res";

// The Windows name of the icon group holding one image of an ICON.
inline std::string IconGroupName(std::int16_t id, int dpi) {
    return "I" + std::to_string(id) + "&" + std::to_string(dpi);
}

} // namespace rsformat
