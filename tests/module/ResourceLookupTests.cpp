// The resource library over blobs in memory and over module images: what a lookup finds, what
// it refuses without touching its result, which blobs it will not open, and that all of its
// memory comes back.
#include "rescomp/BlobWriter.hpp"
#include "tests/support/AllocationFault.hpp"

#include "Control/MemoryControl.hpp"
#include "GS/MemoryManager.hpp"
#include "RS/RS.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using rescomp::BlobResource;
using rsformat::TypeCode;

constexpr std::uint32_t kStr = rsformat::StringListType;
constexpr std::uint32_t kMdid = rsformat::ModuleIdType;
constexpr std::uint32_t kOpaque = TypeCode('D', 'A', 'T', 'A'); // bytes the library does not read
constexpr std::uint32_t kDialog = rsformat::DialogType;
constexpr std::uint32_t kHelp = rsformat::DialogHelpType;
constexpr std::uint32_t kIcon = rsformat::IconType;

// Only the eight signature bytes are PNG; the rest is plain text. The sample icon built from it
// must still open, while the "GIF89a.." of IconThatIsNoPng must not, so these tests ask for a
// check of the signature and not for a decodable image.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of the file";

// One source feeds both EncodeDialog and EncodeDialogHelp, so the dialog and its help agree on the
// number of items, as the opening demands of a pair. The bad-blob cases take a copy and spoil one
// field.
rescomp::DialogSource SampleDialog() {
    rescomp::DialogSource d;
    d.width = 100;
    d.height = 40;
    d.title = "Okno";
    d.helpName = "DLG_Sample";
    rescomp::DialogItemSource edit;
    edit.kind = rsformat::ItemKind::RealEdit;
    edit.width = 50;
    edit.height = 20;
    edit.rangeMin = "-1";
    edit.rangeMax = "1";
    edit.anchor = "RealEdit_0";
    edit.tooltip = "Úhel";
    d.items = {edit};
    return d;
}

// The two images differ in size and by a trailing "x" in their bytes, so a lookup that picked the
// wrong resolution would show in both the width and the data.
std::string SampleIcon() {
    return rescomp::EncodeIcon({{96, 18, 18, kPng}, {192, 36, 36, kPng + "x"}});
}

// Five types share id 100, so a lookup that went by the id alone would hand back the wrong
// resource. 101 is a string list and nothing else, and 7 a module id and nothing else; the
// missing-resource cases depend on that.
std::vector<BlobResource> SampleResources() {
    return {
        {kStr, 100, rescomp::EncodeStringList({"první", "second"})},
        {kStr, 101, rescomp::EncodeStringList({"x"})},
        {kMdid, 7, rescomp::EncodeModuleId(0x01020304, 0xA0B0C0D0)},
        {kOpaque, 100, std::string("\x01\x02\x03", 3)}, // same id as a string list, other type
        {kDialog, 100, rescomp::EncodeDialog(SampleDialog())},
        {kHelp, 100, rescomp::EncodeDialogHelp(SampleDialog())},
        {kIcon, 100, SampleIcon()},
    };
}

std::string SampleBlob() {
    return rescomp::WriteResourceBlob(SampleResources());
}

// Callers may pass a temporary: SetUp does, and its blob is gone before the first lookup, so these
// tests need a library that does not go on reading the caller's bytes.
GSResModule Open(const std::string& blob) {
    return RSInitModuleFromBlob(blob.data(), blob.size());
}

GS::UniString U(const char* utf8) {
    return GS::UniString(utf8, GS::CC_UTF8);
}

// The default member initialisers ask the memory manager, so writing Counters{} takes a snapshot
// at that moment. Blocks and bytes are both compared: a freed block replaced by a larger one
// leaves the block count equal and shows only in the bytes.
struct Counters {
    std::size_t blocks = GS::MemoryManager::OutstandingBlocks();
    std::size_t bytes = GS::MemoryManager::OutstandingBytes();
    bool operator==(const Counters& o) const { return blocks == o.blocks && bytes == o.bytes; }
};

class ResourceLookup : public ::testing::Test {
protected:
    void SetUp() override {
        module = Open(SampleBlob());
        ASSERT_NE(module, InvalidResModule);
    }
    // The locals of the test body are destroyed before this runs, so strings and records a test
    // filled do not enter the count. If SetUp failed, GoogleTest skips the body but still comes
    // here, with InvalidResModule.
    void TearDown() override {
        RSRemoveModuleImageCache(module);
        RS::ResModuleClosed(module);
        EXPECT_TRUE(Counters{} == before) << "the resource library kept memory after the module was removed";
    }

    // Taken while the fixture is constructed, ahead of SetUp. A snapshot taken after the opening
    // would include the module's memory, and the comparison in TearDown would fail once that was
    // freed.
    Counters before;
    GSResModule module = InvalidResModule;
};

TEST_F(ResourceLookup, FindsItemsModuleIdsAndRawBytes) {
    GS::UniString text;
    // Item numbers start at 1, so list 100 answers to 1 and 2, and MissingStrings expects 0 and 3
    // to fail. The 0 after the module is the string type under which these lists are found.
    ASSERT_TRUE(RSGetIndString_ParamAdapter(&text, 100, 1, module, 0, __FILE__, __LINE__));
    EXPECT_EQ(text, U("první"));
    ASSERT_TRUE(RSGetIndString_ParamAdapter(&text, 100, 2, module, 0, __FILE__, __LINE__));
    EXPECT_EQ(text, U("second"));

    // All eight bytes of the two expected words differ, so swapped words or a wrong byte order
    // cannot pass unseen.
    std::uint32_t developer = 0, addOn = 0;
    ASSERT_TRUE(RSGetModuleId(7, module, developer, addOn));
    EXPECT_EQ(developer, 0x01020304u);
    EXPECT_EQ(addOn, 0xA0B0C0D0u);

    GS::ByteString bytes;
    ASSERT_TRUE(RSGetResourceBytes(kOpaque, 100, module, bytes));
    EXPECT_EQ(bytes, GS::ByteString("\x01\x02\x03", 3));
}

TEST_F(ResourceLookup, FindsDialogsWithTheirHelpAndIcons) {
    RS::DialogRecord d;
    ASSERT_TRUE(RSLoadDialogRecord(module, 100, d));
    EXPECT_EQ(d.title, U("Okno"));
    EXPECT_EQ(d.helpName, U("DLG_Sample"));
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].tooltip, U("Úhel"));
    EXPECT_EQ(d.items[0].minValue, -1.0);

    RS::IconImage image;
    ASSERT_TRUE(RSGetIconPNG(module, 100, 192, image));
    EXPECT_EQ(image.width, 36);
    EXPECT_EQ(image.png, GS::ByteString((kPng + "x").c_str()));
}

struct MissingPicture {
    const char* name;
    std::function<bool(GSResModule, RS::DialogRecord&, RS::IconImage&)> lookUp;
};

void PrintTo(const MissingPicture& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes in through WithParamInterface because ResourceLookup already derives from
// Test; TestWithParam would bring in a second Test base.
class MissingPictures : public ResourceLookup, public ::testing::WithParamInterface<MissingPicture> {};

// The results carry marks that no sample resource has: the title "untouched", and three items
// where the sample dialog has one. A lookup that cleared or half filled its result before it knew
// that it must fail would show here.
TEST_P(MissingPictures, FailAndLeaveTheResultAlone) {
    RS::DialogRecord d;
    d.title = U("untouched");
    d.items.resize(3);
    RS::IconImage image;
    image.png = "untouched";
    EXPECT_FALSE(GetParam().lookUp(module, d, image));
    EXPECT_EQ(d.title, U("untouched"));
    EXPECT_EQ(d.items.size(), 3u);
    EXPECT_EQ(image.png, GS::ByteString("untouched"));
}

// Id 101 exists as a string list, so its case shows that the type is checked and not just the id.
// NoResolution asks for an icon that is there, but at 0 dpi, which must be refused and not
// answered with some other image.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingPictures,
    ::testing::Values(
        MissingPicture{"NoSuchDialog", [](GSResModule m, RS::DialogRecord& d,
                                          RS::IconImage&) { return RSLoadDialogRecord(m, 5, d); }},
        MissingPicture{"DialogIdOfAString", [](GSResModule m, RS::DialogRecord& d,
                                               RS::IconImage&) { return RSLoadDialogRecord(m, 101, d); }},
        MissingPicture{"NoSuchIcon", [](GSResModule m, RS::DialogRecord&,
                                        RS::IconImage& i) { return RSGetIconPNG(m, 7, 96, i); }},
        MissingPicture{"NoResolution", [](GSResModule m, RS::DialogRecord&,
                                          RS::IconImage& i) { return RSGetIconPNG(m, 100, 0, i); }},
        MissingPicture{"IconAsTheModuleIcon",
                       [](GSResModule m, RS::DialogRecord&, RS::IconImage& i) {
                           // Icon 100 has an 18 x 18 image, so both numbers would match if the
                           // lookup mixed up icons and module icons.
                           return RSGetModuleIconPNG(m, 100, 18, i);
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// Every allocation a dialog lookup makes is made to fail in turn: each failure is a clean false
// with the caller's template as it was.
TEST_F(ResourceLookup, DialogLookupSurvivesEveryAllocationFailure) {
    bool loaded = false;
    int failures = 0;
    // n picks the allocation that fails and rises until the lookup gets through. If a lookup made
    // five allocations, n from 1 to 5 would each give a failure and n = 6 would load. The limit of
    // 1000 ends a loop in which the lookup keeps failing, which EXPECT_TRUE(loaded) then reports.
    for (std::uint64_t n = 1; !loaded && n < 1000; ++n) {
        Counters start;
        {
            // The record and its title are made outside the failing call, so their own allocations
            // are not hit, and the inner block destroys them before the counters are compared.
            RS::DialogRecord d;
            d.title = U("untouched");
            nordlint::testing::WithAllocationFailing(n, [&] { loaded = RSLoadDialogRecord(module, 100, d); });
            if (loaded)
                EXPECT_EQ(d.items.size(), 1u);
            else {
                ++failures;
                EXPECT_EQ(d.title, U("untouched")) << "after failing allocation " << n;
            }
        }
        EXPECT_TRUE(Counters{} == start) << "after failing allocation " << n;
    }
    EXPECT_TRUE(loaded);
    // Without at least one failure the loop proved nothing: the lookup would have loaded at n = 1
    // with no allocation refused.
    EXPECT_GT(failures, 0);
}

struct MissingString {
    const char* name;
    GSResID resId;
    std::int32_t index;
    std::int32_t stringType;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MissingString& c, std::ostream* os) {
    *os << c.name;
}

class MissingStrings : public ResourceLookup, public ::testing::WithParamInterface<MissingString> {};

TEST_P(MissingStrings, FailAndLeaveTheResultAlone) {
    const MissingString& c = GetParam();
    GS::UniString result = U("untouched");
    EXPECT_FALSE(
        RSGetIndString_ParamAdapter(&result, c.resId, c.index, module, c.stringType, __FILE__, __LINE__));
    EXPECT_EQ(result, U("untouched"));
}

// List 100 has two items: 3 is the first number past its end, and 0 and -1 lie below the first. Id
// 7 exists, but as a module id. OtherStringType names a list and an item that are there and
// changes only the string type.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingStrings,
    ::testing::Values(MissingString{"ItemPastTheEnd", 100, 3, 0}, MissingString{"ItemZero", 100, 0, 0},
                      MissingString{"NegativeItem", 100, -1, 0}, MissingString{"NoSuchList", 102, 1, 0},
                      MissingString{"IdOfAnotherType", 7, 1, 0}, MissingString{"OtherStringType", 100, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct GoneModule {
    const char* name;
    std::function<GSResModule()> make; // a module id no lookup may succeed in
    std::function<void(GSResModule)> cleanUp;
};

void PrintTo(const GoneModule& c, std::ostream* os) {
    *os << c.name;
}

class GoneModules : public ::testing::TestWithParam<GoneModule> {};

TEST_P(GoneModules, FindNothing) {
    Counters before;
    GSResModule module = GetParam().make();
    {
        GS::UniString text = U("untouched");
        GS::ByteString bytes("untouched");
        std::uint32_t developer = 1, addOn = 2;
        RS::DialogRecord dialog;
        RS::IconImage icon;
        EXPECT_FALSE(RSLoadDialogRecord(module, 100, dialog));
        EXPECT_FALSE(RSGetIconPNG(module, 100, 96, icon));
        EXPECT_FALSE(RSGetIndString_ParamAdapter(&text, 100, 1, module, 0, __FILE__, __LINE__));
        EXPECT_FALSE(RSGetResourceBytes(kOpaque, 100, module, bytes));
        EXPECT_FALSE(RSGetModuleId(7, module, developer, addOn));
        EXPECT_EQ(text, U("untouched"));
        EXPECT_EQ(bytes, GS::ByteString("untouched"));
        EXPECT_EQ(developer, 1u);
        EXPECT_EQ(addOn, 2u);
    }
    GetParam().cleanUp(module);
    EXPECT_TRUE(Counters{} == before);
}

// Either of the two retiring calls must stop lookups by itself; cleanUp then makes the other, so
// the pair runs in both orders and has to free everything either way. NeverIssued converts 1 to
// GSResModule before the shift, as a 32-bit int cannot be shifted by 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoneModules,
    ::testing::Values(GoneModule{"ClosedButNotRemoved",
                                 [] {
                                     GSResModule m = Open(SampleBlob());
                                     RS::ResModuleClosed(m);
                                     return m;
                                 },
                                 [](GSResModule m) { RSRemoveModuleImageCache(m); }},
                      GoneModule{"Removed",
                                 [] {
                                     GSResModule m = Open(SampleBlob());
                                     RSRemoveModuleImageCache(m);
                                     return m;
                                 },
                                 [](GSResModule m) { RS::ResModuleClosed(m); }},
                      GoneModule{"None", [] { return InvalidResModule; }, [](GSResModule) {}},
                      GoneModule{"NeverIssued", [] { return GSResModule(1) << 40; }, [](GSResModule) {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The module and the host each open the same image; releasing one must not touch the other.
TEST(ResourceModules, EachOpeningIsItsOwn) {
    Counters before;
    std::string blob = SampleBlob();
    // Two openings of the same bytes must give two ids, since each is retired on its own; with a
    // shared id, removing the first would end the second as well.
    GSResModule first = Open(blob), second = Open(blob);
    ASSERT_NE(first, InvalidResModule);
    ASSERT_NE(second, InvalidResModule);
    EXPECT_NE(first, second);
    RSRemoveModuleImageCache(first);
    RS::ResModuleClosed(first);
    GS::UniString text;
    EXPECT_TRUE(RSGetIndString_ParamAdapter(&text, 101, 1, second, 0, __FILE__, __LINE__));
    EXPECT_EQ(text, U("x"));
    RSRemoveModuleImageCache(second);
    EXPECT_TRUE(Counters{} == before);
}

struct BadBlob {
    const char* name;
    std::function<std::string()> make;
};

void PrintTo(const BadBlob& c, std::ostream* os) {
    *os << c.name;
}

// The sample blob with one byte, or one little-endian word, replaced.
std::function<std::string()> WithByte(std::size_t at, char byte) {
    return [=] {
        std::string b = SampleBlob();
        b[at] = byte;
        return b;
    };
}

std::function<std::string()> WithWord(std::size_t at, std::uint32_t v) {
    return [=] {
        std::string b = SampleBlob();
        // Lowest byte first, whatever the byte order of the host: 0xFFFFFFF0 at 20 is written as
        // F0 FF FF FF.
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
}

// For string lists spelled out by hand. {1, 0, 5, 0, 'a', 'b'} is a count of 1, a length of 5 and
// just two bytes of text, each number taking 16 bits with the low byte first. Building from a
// range keeps the zero bytes.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::function<std::string()> Only(BlobResource r) {
    return [=] { return rescomp::WriteResourceBlob({r}); };
}

// The sample has seven resources. Promising eight makes the reader run out of bytes, and promising
// six leaves the last one over; the count and the length have to agree exactly. HeaderCutShort
// keeps 11 bytes and so ends inside the count.
class BadBlobs : public ::testing::TestWithParam<BadBlob> {};

TEST_P(BadBlobs, AreNotOpened) {
    Counters before;
    std::string blob = GetParam().make();
    EXPECT_EQ(Open(blob), InvalidResModule);
    EXPECT_TRUE(Counters{} == before);
}

// Offsets: the count is at 8; the first resource's header at 12, its reserved word at 18 and
// its size at 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBlobs,
    ::testing::Values(BadBlob{"Empty", [] { return std::string(); }},
                      BadBlob{"HeaderCutShort", [] { return SampleBlob().substr(0, 11); }},
                      BadBlob{"WrongMagic", WithByte(0, 'X')}, BadBlob{"LaterVersion", WithByte(4, 2)},
                      BadBlob{"MoreResourcesPromised", WithWord(8, std::uint32_t(SampleResources().size() + 1))},
                      BadBlob{"BytesAfterTheLast", WithWord(8, std::uint32_t(SampleResources().size() - 1))},
                      BadBlob{"ResourceRunsPastTheEnd", WithWord(20, 0xFFFFFFF0u)},
                      BadBlob{"ReservedBitsSet", WithByte(18, 1)},
                      BadBlob{"StringLongerThanItsList", Only({kStr, 1, Bytes({1, 0, 5, 0, 'a', 'b'})})},
                      BadBlob{"FewerStringsThanCounted", Only({kStr, 1, Bytes({2, 0, 1, 0, 'a'})})},
                      BadBlob{"StringListWithTrailingBytes", Only({kStr, 1, Bytes({1, 0, 1, 0, 'a', 'b'})})},
                      BadBlob{"ShortModuleId", Only({kMdid, 1, "1234567"})},
                      BadBlob{"DialogCutShort",
                              [] {
                                  // The writer is given the shortened string, so the blob's own
                                  // sizes still agree; it is the dialog inside that must be found
                                  // one byte short.
                                  std::string d = rescomp::EncodeDialog(SampleDialog());
                                  return rescomp::WriteResourceBlob({{kDialog, 1, d.substr(0, d.size() - 1)}});
                              }},
                      BadBlob{"DialogWithTrailingBytes",
                              [] {
                                  return rescomp::WriteResourceBlob(
                                      {{kDialog, 1, rescomp::EncodeDialog(SampleDialog()) + "x"}});
                              }},
                      BadBlob{"DialogOfUnknownKind",
                              [] {
                                  auto d = SampleDialog();
                                  d.kind = static_cast<rsformat::DialogKind>(3);
                                  return rescomp::WriteResourceBlob({{kDialog, 1, rescomp::EncodeDialog(d)}});
                              }},
                      BadBlob{"ItemOfUnknownKind",
                              [] {
                                  auto d = SampleDialog();
                                  d.items[0].kind = static_cast<rsformat::ItemKind>(0);
                                  return rescomp::WriteResourceBlob({{kDialog, 1, rescomp::EncodeDialog(d)}});
                              }},
                      BadBlob{"RangeThatIsNoNumber",
                              [] {
                                  auto d = SampleDialog();
                                  // The ends of a range travel as text, so a decimal comma gets as
                                  // far as the blob. The opening has to refuse it, since a loaded
                                  // record holds the range as numbers.
                                  d.items[0].rangeMax = "1,5";
                                  return rescomp::WriteResourceBlob({{kDialog, 1, rescomp::EncodeDialog(d)}});
                              }},
                      BadBlob{"HelpWithoutItsDialog",
                              [] {
                                  return rescomp::WriteResourceBlob(
                                      {{kHelp, 1, rescomp::EncodeDialogHelp(SampleDialog())}});
                              }},
                      BadBlob{"HelpForFewerItems",
                              [] {
                                  auto d = SampleDialog();
                                  // Encoded before the items are cleared, so the dialog has one
                                  // item and the help none; with the two steps swapped they would
                                  // agree.
                                  std::string dialog = rescomp::EncodeDialog(d);
                                  d.items.clear();
                                  return rescomp::WriteResourceBlob(
                                      {{kDialog, 1, dialog}, {kHelp, 1, rescomp::EncodeDialogHelp(d)}});
                              }},
                      BadBlob{"IconWithoutImages", Only({kIcon, 1, rescomp::EncodeIcon({})})},
                      BadBlob{"IconThatIsNoPng", Only({kIcon, 1, rescomp::EncodeIcon({{96, 18, 18, "GIF89a.."}})})},
                      BadBlob{"IconCutShort", Only({kIcon, 1, SampleIcon().substr(0, SampleIcon().size() - 1)})},
                      BadBlob{
                          "SameResourceTwice",
                          [] { return rescomp::WriteResourceBlob({{kOpaque, 1, "a"}, {kOpaque, 1, "b"}}); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Every allocation the opening makes is made to fail in turn: each failure is a clean -1.
TEST(ResourceModules, OpeningSurvivesEveryAllocationFailure) {
    Counters before;
    std::string blob = SampleBlob();
    bool opened = false;
    int failures = 0;
    for (std::uint64_t n = 1; !opened && n < 1000; ++n) {
        GSResModule module = InvalidResModule;
        nordlint::testing::WithAllocationFailing(n, [&] { module = Open(blob); });
        opened = module != InvalidResModule;
        if (opened)
            RSRemoveModuleImageCache(module);
        else
            ++failures;
        // Checked in every round: a refused opening must leave nothing behind, and after a
        // successful one removal alone, without the closing call, must give the memory back.
        EXPECT_TRUE(Counters{} == before) << "after failing allocation " << n;
    }
    EXPECT_TRUE(opened);
    EXPECT_GT(failures, 0);
}

// A module is loaded on the main thread, but test programs run several at once.
TEST(ResourceModules, OpenReadAndRemoveFromSeveralThreads) {
    Counters before;
    std::string blob = SampleBlob();
    std::vector<std::thread> threads;
    // One counter per thread, sized before the threads start and not resized after, so each thread
    // writes its own element and needs no lock.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&blob, &wrong, t] {
            for (int i = 0; i < 200; ++i) {
                // A failed opening is still noticed: it gives InvalidResModule, the lookup in that
                // fails, and the round counts as wrong.
                GSResModule m = Open(blob);
                GS::UniString text;
                if (!RSGetIndString_ParamAdapter(&text, 100, 2, m, 0, __FILE__, __LINE__) ||
                    text != U("second"))
                    ++wrong[t];
                RSRemoveModuleImageCache(m);
                RS::ResModuleClosed(m);
            }
        });
    // The joins must come before the checks: they make the threads' counts visible here and let
    // the last modules be removed before memory is compared. Destroying a thread that was not
    // joined would also end the program.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    EXPECT_TRUE(Counters{} == before);
}

// Images are named by their instance handle; one without a resource note, or an address that
// is no image, has no resources.
TEST(ResourceModules, ImagesWithoutResourcesHaveNone) {
    // dladdr finds the loaded image that contains an address, here the one this test is part of,
    // and puts its base into dli_fbase. It returns 0 for failure, not for success.
    Dl_info self{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&SampleBlob), &self), 0);
    int local = 0;
    // In turn: no handle, a loaded image that carries no resource note, and a stack address where
    // no image begins.
    for (void* handle : {static_cast<void*>(nullptr), self.dli_fbase, static_cast<void*>(&local)})
        EXPECT_EQ(RSInitModuleImageCache(handle), InvalidResModule) << handle;
}

} // namespace
