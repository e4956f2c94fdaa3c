// The papers of the three shipped binaries as the system reads them: each version resource names
// the product, its maker, its copyright and its file, in a short description, and carries the
// version the add-on shows; the host also has its application manifest and the add-on's icon.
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

struct Binary {
    const char* name;
    const char* path;
    const char* fileName;
    const char* internalName;
    const char* description; // FileDescription: one short line
    DWORD fileType;
};

// The module's long description stays in its STR# 32000 (ModuleResourceTests read it).
const Binary kBinaries[] = {
    {"Module", NORDLINT_MODULE, "Nordlint.apx", "Nordlint", "Přepínání severu projektu", VFT_DLL},
    {"Host", NORDLINT_HOST, "nordlint-host.exe", "nordlint-host", "Nordlint's simulated host application",
     VFT_APP},
    {"Platform", NORDLINT_PLATFORM, "libnordlint_platform.dll", "nordlint_platform",
     "Nordlint's stand-in for the host application's libraries", VFT_DLL},
};

class Papers : public ::testing::TestWithParam<Binary> {
protected:
    void SetUp() override {
        const std::wstring file = Wide(GetParam().path);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
        ASSERT_NE(size, 0u) << GetParam().path << " has no version resource (error " << GetLastError() << ")";
        block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
    }

    // A value of the string table of the file's one translation.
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

TEST_P(Papers, NameTheProductItsMakerItsCopyrightAndTheFile) {
    EXPECT_EQ(Value(L"ProductName"), L"tolvo. Nordlint");
    EXPECT_EQ(Value(L"CompanyName"), L"tolvo.");
    EXPECT_EQ(Value(L"LegalCopyright"), Wide(NORDLINT_COPYRIGHT));
    EXPECT_EQ(Value(L"OriginalFilename"), Wide(GetParam().fileName));
    EXPECT_EQ(Value(L"InternalName"), Wide(GetParam().internalName));
    EXPECT_EQ(Value(L"FileDescription"), Wide(GetParam().description)) << "every Czech character kept";
}

TEST_P(Papers, CarryTheVersionTheAddOnShows) {
    const std::wstring shown = Wide(nordlint::AddOnVersion);
    EXPECT_EQ(Value(L"FileVersion"), shown);
    EXPECT_EQ(Value(L"ProductVersion"), shown);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, GetParam().fileType);
    // "0.1" as four numbers: 0.1.0.0, the same in the file and the product version.
    unsigned numbers[4] = {};
    ASSERT_GE(std::swscanf(shown.c_str(), L"%u.%u.%u.%u", &numbers[0], &numbers[1], &numbers[2], &numbers[3]),
              1);
    EXPECT_EQ(fixed->dwFileVersionMS, (numbers[0] << 16) | numbers[1]);
    EXPECT_EQ(fixed->dwFileVersionLS, (numbers[2] << 16) | numbers[3]);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
}

INSTANTIATE_TEST_SUITE_P(Binaries, Papers, ::testing::ValuesIn(kBinaries),
                         [](const ::testing::TestParamInfo<Binary>& info) {
                             return std::string(info.param.name);
                         });

// The host's application manifest and icon, read from its file as data.
class HostPapers : public ::testing::Test {
protected:
    void SetUp() override {
        host = LoadLibraryExW(Wide(NORDLINT_HOST).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(host, nullptr) << NORDLINT_HOST << " (error " << GetLastError() << ")";
    }
    void TearDown() override {
        if (host != nullptr)
            FreeLibrary(host);
    }
    std::string Resource(LPCWSTR type, LPCWSTR name) {
        HRSRC found = FindResourceW(host, name, type);
        if (found == nullptr)
            return "";
        HGLOBAL loaded = LoadResource(host, found);
        return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(host, found));
    }
    HMODULE host = nullptr;
};

TEST_F(HostPapers, ManifestNamesWindowsTenLongPathsAndNoElevation) {
    const std::string manifest = Resource(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty()) << "no application manifest (RT_MANIFEST 1)";
    for (const char* part :
         {"<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", // Windows 10 and 11
          ">true</longPathAware>", "level=\"asInvoker\"", "version=\"" /* the add-on's, as four numbers */})
        EXPECT_NE(manifest.find(part), std::string::npos) << part << " is not in:\n" << manifest;
    EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos) << "the host keeps the system's code page";
}

TEST_F(HostPapers, ShowTheAddOnsIcon) {
    // The group's directory (GRPICONDIR: 6 bytes, then 14 a size) names each image by its id.
    const std::string group = Resource(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1));
    ASSERT_GE(group.size(), 6u) << "no icon group 1";
    const auto u16 = [&group](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(group[at]) |
                                     static_cast<unsigned char>(group[at + 1]) << 8);
    };
    const unsigned count = u16(4);
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::vector<unsigned> sizes;
    for (unsigned i = 0; i < count; ++i) {
        sizes.push_back(static_cast<unsigned char>(group[6 + 14 * i]));
        EXPECT_FALSE(Resource(MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(u16(6 + 14 * i + 12))).empty())
            << "the group names an image that is not there";
    }
    EXPECT_EQ(sizes.front(), 16u);
    // The module's own icon (its group 1), every size of it.
    HMODULE module = LoadLibraryExW(Wide(NORDLINT_MODULE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));
    ASSERT_NE(found, nullptr);
    const std::string own(static_cast<const char*>(LockResource(LoadResource(module, found))),
                          SizeofResource(module, found));
    FreeLibrary(module);
    ASSERT_EQ(own.size(), group.size());
    for (unsigned i = 0; i < count; ++i) // the same images, whatever their ids in each file
        EXPECT_EQ(own.substr(6 + 14 * i, 12), group.substr(6 + 14 * i, 12)) << "image " << i;
}

} // namespace
