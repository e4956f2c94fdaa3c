// The module file's papers as the system reads them: its version resource names the add-on, its
// maker and its file, and carries the version the add-on shows.
#include "Resources/AddOnVersion.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// Converts in two passes: the first call only returns the size needed. With -1 as the input length
// that size counts the terminating zero, so "0.1" needs 4 wide characters and pop_back leaves the
// 3 that compare equal to a literal.
std::wstring Wide(const char* utf8) {
    std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), static_cast<int>(out.size()));
    out.pop_back();
    return out;
}

class ModulePapers : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring file = Wide(NORDLINT_MODULE);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
        // A fatal failure in SetUp keeps the test body from running, so no test queries an empty
        // block.
        ASSERT_NE(size, 0u) << NORDLINT_MODULE << " has no version resource (error " << GetLastError() << ")";
        block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
    }

    // A value of the string table of the module's one translation.
    std::wstring Value(const wchar_t* key) {
        // The block stores the language before the code page, and the string table's name is built
        // from the two in that order.
        struct Translation {
            WORD language, codePage;
        }* translation = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translation), &length) ||
            length < sizeof *translation)
            return L"<no translation>";
        wchar_t path[96];
        // Both numbers are written as four hex digits with leading zeros, as the table's name
        // requires: language 0x0409 with code page 0x04B0 gives
        // \StringFileInfo\040904b0\ProductName.
        swprintf(path, 96, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage,
                 key);
        wchar_t* value = nullptr;
        if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &length) ||
            value == nullptr)
            return L"<none>";
        // For a string value the length is in characters and includes the terminator, so "tolvo."
        // reports 7 and 6 are kept. A length of 0 must not reach the subtraction, which would wrap
        // around.
        return std::wstring(value, length > 0 ? length - 1 : 0);
    }

    // VerQueryValueW hands out pointers into this buffer, so it must stay alive and unresized
    // while they are in use.
    std::vector<unsigned char> block;
};

TEST_F(ModulePapers, NameTheAddOnItsMakerAndItsFile) {
    EXPECT_EQ(Value(L"ProductName"), L"tolvo. Nordlint");
    EXPECT_EQ(Value(L"CompanyName"), L"tolvo.");
    EXPECT_EQ(Value(L"OriginalFilename"), L"Nordlint.apx");
    EXPECT_EQ(
        Value(L"FileDescription"),
        Wide("Přepíná sever projektu mezi kartografickým (svislá osa S-JTSK) a skutečným (pro slunce) podle "
             "meridiánové konvergence v místě projektu."))
        << "the description keeps every Czech character";
}

TEST_F(ModulePapers, CarryTheVersionTheAddOnShows) {
    const std::wstring shown = Wide(nordlint::AddOnVersion);
    EXPECT_EQ(Value(L"FileVersion"), shown);
    EXPECT_EQ(Value(L"ProductVersion"), shown);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    // "0.1" as four numbers: 0.1.0.0, the same in the file and the product version.
    unsigned numbers[4] = {};
    // swscanf stops at the end of a short version and leaves the remaining numbers at their
    // initial zero, so one parsed number is enough to go on.
    ASSERT_GE(std::swscanf(shown.c_str(), L"%u.%u.%u.%u", &numbers[0], &numbers[1], &numbers[2], &numbers[3]),
              1);
    // Each half packs two numbers, the earlier one in the high word: 0.1 gives (0 << 16) | 1 = 1
    // here and 0 in the low half.
    EXPECT_EQ(fixed->dwFileVersionMS, (numbers[0] << 16) | numbers[1]);
    EXPECT_EQ(fixed->dwFileVersionLS, (numbers[2] << 16) | numbers[3]);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
}

} // namespace
