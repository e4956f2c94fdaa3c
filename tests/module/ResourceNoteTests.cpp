// Finding the resource note in a note segment: among other notes, with either padding, and
// refusing segments whose notes run past their end.
#include "RS/NoteSegment.hpp"
#include "RS/ResourceFormat.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

using rs::NoteSearch;

// Copies the host's own byte order, as a note in a loaded image has it, unlike the words of the
// blob, which are little-endian on every host.
void PutNative32(std::string& out, std::uint32_t v) {
    char bytes[4];
    std::memcpy(bytes, &v, 4);
    out.append(bytes, 4);
}

// The outer remainder turns a full step into none: with align 4, a length of 18 gets 2 bytes and a
// length of 16 gets 0, not 4. Notes end padded, so they stay aligned when joined.
void Pad(std::string& out, std::size_t align) {
    out.append((align - out.size() % align) % align, '\0');
}

// One note as a linker lays it out; namesz and descsz may be overridden to break it.
std::string Note(const std::string& name, std::uint32_t type, const std::string& desc, std::size_t align = 4,
                 std::int64_t namesz = -1, std::int64_t descsz = -1) {
    // A negative size means the true one, which for the name includes its terminating zero. For
    // kOurs the header takes 12 bytes and "NLRES" 6, padded from 18 to 20; the 10 bytes of the
    // descriptor reach 30, padded to 32.
    std::string out;
    PutNative32(out, namesz < 0 ? std::uint32_t(name.size() + 1) : std::uint32_t(namesz));
    PutNative32(out, descsz < 0 ? std::uint32_t(desc.size()) : std::uint32_t(descsz));
    PutNative32(out, type);
    out += name;
    out.push_back('\0');
    Pad(out, align);
    out += desc;
    Pad(out, align);
    return out;
}

const std::string kOurs = Note("NLRES", rsformat::NoteType, "blob bytes");
const std::string kBuildId = Note("GNU", 3, std::string(20, '\x5a'));

struct Segment {
    const char* name;
    std::string bytes;
    std::size_t align;
    NoteSearch expected;
    std::string descriptor; // when found
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Segment& c, std::ostream* os) {
    *os << c.name;
}

class NoteSegments : public ::testing::TestWithParam<Segment> {};

TEST_P(NoteSegments, AreSearchedSafely) {
    const Segment& s = GetParam();
    const unsigned char* desc = nullptr;
    std::size_t size = 0;
    NoteSearch found = rs::FindNote(reinterpret_cast<const unsigned char*>(s.bytes.data()), s.bytes.size(),
                                    s.align, rsformat::NoteName, rsformat::NoteType, desc, size);
    EXPECT_EQ(static_cast<int>(found), static_cast<int>(s.expected));
    if (s.expected == NoteSearch::Found && found == NoteSearch::Found) {
        // Both ends are checked with ASSERT first, because building the string below would
        // otherwise read outside the segment.
        ASSERT_GE(reinterpret_cast<const char*>(desc), s.bytes.data());
        ASSERT_LE(reinterpret_cast<const char*>(desc) + size, s.bytes.data() + s.bytes.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(desc), size), s.descriptor);
    }
}

// TwoOfOurs and BrokenNoteAfterOurs need a search that goes on past its first match to the end of
// the segment. HeaderCutShort leaves 10 of 12 header bytes. The size 0xFFFFFFFF, rounded up to a
// multiple of 4 in 32 bits, wraps to 0, so a reader that rounded before comparing would take the
// name for empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteSegments,
    ::testing::Values(
        Segment{"OnlyOurs", kOurs, 4, NoteSearch::Found, "blob bytes"},
        Segment{"AfterABuildId", kBuildId + kOurs, 4, NoteSearch::Found, "blob bytes"},
        Segment{"EightBytePadding", Note("GNU", 5, "abc", 8) + Note("NLRES", 1, "blob bytes", 8), 8,
                NoteSearch::Found, "blob bytes"},
        Segment{"EmptyDescriptor", Note("NLRES", 1, ""), 4, NoteSearch::Found, ""},
        Segment{"Empty", "", 4, NoteSearch::NotFound, ""},
        Segment{"OtherNotesOnly", kBuildId, 4, NoteSearch::NotFound, ""},
        Segment{"OurNameOtherType", Note("NLRES", 2, "x"), 4, NoteSearch::NotFound, ""},
        Segment{"LongerName", Note("NLRESX", 1, "x"), 4, NoteSearch::NotFound, ""},
        Segment{"ShorterName", Note("NLRE", 1, "x"), 4, NoteSearch::NotFound, ""},
        Segment{"TwoOfOurs", kOurs + Note("NLRES", 1, "other"), 4, NoteSearch::Ambiguous, ""},
        Segment{"HeaderCutShort", kBuildId + kOurs.substr(0, 10), 4, NoteSearch::Malformed, ""},
        Segment{"NameRunsPastTheEnd", Note("NLRES", 1, "x", 4, 4000), 4, NoteSearch::Malformed, ""},
        Segment{"NameSizeOverflows", Note("NLRES", 1, "x", 4, 0xFFFFFFFFu), 4, NoteSearch::Malformed, ""},
        Segment{"DescriptorRunsPastTheEnd", Note("NLRES", 1, "x", 4, -1, 0xFFFFFFF0u), 4,
                NoteSearch::Malformed, ""},
        Segment{"BrokenNoteAfterOurs", kOurs + Note("GNU", 3, "x", 4, 4000), 4, NoteSearch::Malformed, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
