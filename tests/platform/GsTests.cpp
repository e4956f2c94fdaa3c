/*
 * Checks the GS strings, identifiers and memory blocks through their public calls. The string
 * tests push text through a conversion and back and compare raw bytes, so loss in either direction
 * shows. The Guid tests pair accepted spellings with refused ones. The memory tests read
 * process-wide counters, so they compare against a starting value and release what they allocate.
 */
#include "GS/Guid.hpp"
#include "GS/MemoryHandle.hpp"
#include "GS/MemoryManager.hpp"
#include "GS/UniString.hpp"

#include "Control/MemoryControl.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

std::string Bytes(const GS::ByteString& b) {
    // The explicit size keeps a zero byte inside the text from cutting the comparison short.
    return std::string(b.data(), b.size());
}

// Every Czech text the add-on shows must survive UTF-8 -> host string -> UTF-8 unchanged.
TEST(UniString, CzechTextsRoundTripExactly) {
    const char* texts[] = {
        "Přepíná sever projektu mezi kartografickým (svislá osa S-JTSK) a skutečným (pro slunce)",
        "tolvo. Nordlint: skutečný sever 82,18° (kartografický 90,00° − meridiánová konvergence 7,82°).",
        "Poloha projektu (48.0000° s. š., 11.0000° v. d.) je mimo ČR a SR – …",
        "ŽŠČŘĎŤŇÚŮÝÁÍÉĚ žščřďťňúůýáíéě",
        "emoji beyond the BMP: \xF0\x9F\xA7\xAD",
        "",
    };
    for (const char* t : texts) {
        GS::UniString u(t, GS::CC_UTF8);
        EXPECT_EQ(Bytes(u.ToCStr(GS::CC_UTF8)), t);
    }
    // Length counts UTF-16 units: these two letters take four UTF-8 bytes but one unit each, while
    // U+1F9ED below needs the pair D83E DDED.
    EXPECT_EQ(GS::UniString("čř", GS::CC_UTF8).GetLength(), 2u);
    EXPECT_EQ(GS::UniString("\xF0\x9F\xA7\xAD", GS::CC_UTF8).GetLength(), 2u) << "a surrogate pair";
}

TEST(UniString, PlainBytesAndUtf16) {
    // CC_Bytes maps each byte to the unit of the same value, so E9 becomes U+00E9. Read as UTF-8,
    // the same byte would be an unfinished sequence.
    GS::UniString bytes("A\xE9", GS::CC_Bytes);
    ASSERT_EQ(bytes.GetLength(), 2u);
    EXPECT_EQ(bytes[1], u'\u00E9');
    EXPECT_EQ(Bytes(bytes.ToCStr(GS::CC_Bytes)), "A\xE9");

    GS::UniString wide(u"Mapa pohledů");
    EXPECT_EQ(Bytes(wide.ToCStr(GS::CC_UTF8)), "Mapa pohledů");
    EXPECT_EQ(Bytes((GS::UniString("V zobrazení ", GS::CC_UTF8) + wide).ToCStr()),
              "V zobrazení Mapa pohledů");
}

TEST(UniString, MalformedUtf8BecomesReplacementCharacters) {
    // In order: a lead byte with nothing after it, a lone continuation byte, an overlong zero, the
    // surrogate D800, and 110000, one past the last code point.
    const char* bad[] = {"\xC3", "\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
    for (const char* b : bad) {
        GS::UniString u(b, GS::CC_UTF8);
        // Without this check an empty result would pass the loop below. How many replacements a
        // bad sequence yields is left open.
        ASSERT_GE(u.GetLength(), 1u) << b;
        for (std::size_t i = 0; i < u.GetLength(); ++i)
            EXPECT_EQ(u[i], u'\uFFFD');
    }
    // The z is no continuation byte, so the decoder must replace only C3 and not swallow the z
    // with it.
    EXPECT_EQ(Bytes(GS::UniString("a\xC3z", GS::CC_UTF8).ToCStr()), "a\xEF\xBF\xBDz") << "the rest survives";
}

TEST(Guid, ParsesFormatsAndSplitsIntoWords) {
    GS::Guid g;
    ASSERT_TRUE(GS::Guid::Parse("324b2b96-ee0f-4ee0-92e5-d42e0cf84a90", g));
    EXPECT_EQ(Bytes(g.ToUniString().ToCStr(GS::CC_Bytes)), "324B2B96-EE0F-4EE0-92E5-D42E0CF84A90");
    // Words follow the digits as written, across the hyphens: the second joins EE0F and 4EE0.
    auto w = g.GetWords();
    EXPECT_EQ(w[0], 0x324B2B96u);
    EXPECT_EQ(w[1], 0xEE0F4EE0u);
    EXPECT_EQ(w[2], 0x92E5D42Eu);
    EXPECT_EQ(w[3], 0x0CF84A90u);
    GS::Guid braced;
    ASSERT_TRUE(GS::Guid::Parse("{324B2B96-EE0F-4EE0-92E5-D42E0CF84A90}", braced));
    EXPECT_EQ(braced, g);
    EXPECT_EQ(GS::Guid(g.ToBytes()), g);
}

TEST(Guid, MalformedTextIsRefusedAndLeavesTheTarget) {
    const char* bad[] = {"",
                         "324B2B96EE0F4EE092E5D42E0CF84A90",
                         "324B2B96-EE0F-4EE0-92E5-D42E0CF84A9",
                         "324B2B96-EE0F-4EE0-92E5-D42E0CF84A900",
                         "324B2B96-EE0F-4EE0-92E5_D42E0CF84A90",
                         "324B2B96-EE0F-4EE0-92E5-D42E0CF84AG0",
                         "{324B2B96-EE0F-4EE0-92E5-D42E0CF84A90",
                         " 324B2B96-EE0F-4EE0-92E5-D42E0CF84A90"};
    // A nonzero value, so a failed parse that cleared or partly filled its target would be
    // noticed.
    GS::Guid keep;
    ASSERT_TRUE(GS::Guid::Parse("00000000-0000-0000-0000-000000000001", keep));
    for (const char* b : bad) {
        GS::Guid g = keep;
        EXPECT_FALSE(GS::Guid::Parse(b, g)) << b;
        EXPECT_EQ(g, keep) << b;
    }
    EXPECT_FALSE(GS::Guid::Parse(nullptr, keep));
}

TEST(Memory, BlocksAndHandlesAreCountedAcrossThreads) {
    // Other code may already hold memory, so only the difference counts.
    const std::size_t blocks = GS::MemoryManager::OutstandingBlocks();
    const std::size_t bytes = GS::MemoryManager::OutstandingBytes();
    const std::size_t handles = GS::OutstandingHandles();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                void* p = GS::MemoryManager::Allocate(static_cast<std::size_t>(i % 97) + 1);
                // Sizes run from 0 to 12; a handle of size zero must still be non-null.
                GSHandle h = BMAllocateHandle(i % 13, 2, 0);
                ASSERT_NE(p, nullptr);
                ASSERT_NE(h, nullptr);
                GS::MemoryManager::Free(p);
                // Passing the address also nulls the caller's variable, unlike the call by value
                // used in the next test.
                BMKillHandle(&h);
                ASSERT_EQ(h, nullptr);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), blocks);
    EXPECT_EQ(GS::MemoryManager::OutstandingBytes(), bytes);
    EXPECT_EQ(GS::OutstandingHandles(), handles);
}

TEST(Memory, HandlesAreClearedSizedAndCanFailOnRequest) {
    GSHandle h = BMAllocateHandle(24, 2, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(BMGetHandleSize(h), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ((*h)[i], 0);
    BMKillHandle(h);

    EXPECT_EQ(BMAllocateHandle(-1, 0, 0), nullptr);
    // The count includes the failing call and works once: the first allocation succeeds, the
    // second returns null, the third succeeds again.
    GS::MemoryControl::FailHandleAllocationAfter(2);
    GSHandle first = BMAllocateHandle(4, 0, 0);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(BMAllocateHandle(4, 0, 0), nullptr);
    GSHandle third = BMAllocateHandle(4, 0, 0);
    EXPECT_NE(third, nullptr);
    BMKillHandle(first);
    BMKillHandle(third);
}

} // namespace
