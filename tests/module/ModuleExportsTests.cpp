// The module shows the host exactly the kit's two table functions. Its resources and all of
// its code are reached through them or through its image, never through a symbol.
#include "tests/module/ModulePaths.hpp"

#include "Abi/HostAbi.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Reads the module's file from disk, without loading it, and checks which symbols it offers to
// others. The reader goes from the ELF header to the section headers, from there to the dynamic
// symbol table and its string table, and checks bounds before each copy. The test then compares
// the names, types and bindings it collected.
struct DynamicSymbol {
    unsigned type = 0;
    unsigned binding = 0;
};

// The defined symbols of a 64-bit ELF file's dynamic symbol table; false when the file is
// not one or its tables run out of bounds.
bool ReadDefinedDynamicSymbols(const std::string& path, std::map<std::string, DynamicSymbol>& out,
                               std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Written without adding the two, since a sum of 64-bit values from a damaged file could wrap
    // round. In a file of 100 bytes, offset 90 with size 20 fails because 20 is more than the 10
    // left.
    auto within = [&file](std::uint64_t offset, std::uint64_t size) {
        return offset <= file.size() && size <= file.size() - offset;
    };
    Elf64_Ehdr header;
    if (!within(0, sizeof header) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 ||
        file[EI_CLASS] != ELFCLASS64) {
        error = "not a 64-bit ELF file";
        return false;
    }
    std::memcpy(&header, file.data(), sizeof header);
    if (header.e_shentsize != sizeof(Elf64_Shdr) ||
        !within(header.e_shoff, header.e_shnum * sizeof(Elf64_Shdr))) {
        error = "section headers out of bounds";
        return false;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), file.data() + header.e_shoff, header.e_shnum * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table sh_link is the index of the section holding its names, so it is
        // checked before it is used as one.
        if (s.sh_link >= sections.size() || s.sh_entsize != sizeof(Elf64_Sym) ||
            !within(s.sh_offset, s.sh_size)) {
            error = "dynamic symbol table out of bounds";
            return false;
        }
        const Elf64_Shdr& strings = sections[s.sh_link];
        if (!within(strings.sh_offset, strings.sh_size)) {
            error = "dynamic string table out of bounds";
            return false;
        }
        for (std::uint64_t i = 1; i < s.sh_size / sizeof(Elf64_Sym); ++i) { // entry 0 is the null symbol
            Elf64_Sym sym;
            // Copied out rather than read in place, because nothing ensures that the offset in the
            // file is aligned for the structure.
            std::memcpy(&sym, file.data() + s.sh_offset + i * sizeof sym, sizeof sym);
            // An undefined symbol is one the module imports, not one it shows.
            if (sym.st_shndx == SHN_UNDEF)
                continue;
            if (sym.st_name >= strings.sh_size) {
                error = "symbol name out of bounds";
                return false;
            }
            const char* name = file.data() + strings.sh_offset + sym.st_name;
            // The length is capped at the rest of the string table, so a name without a closing
            // zero cannot run past it.
            out[std::string(name, strnlen(name, strings.sh_size - sym.st_name))] =
                DynamicSymbol{static_cast<unsigned>(ELF64_ST_TYPE(sym.st_info)),
                              static_cast<unsigned>(ELF64_ST_BIND(sym.st_info))};
        }
        return true;
    }
    error = "no dynamic symbol table";
    return false;
}

TEST(ModuleExports, OnlyTheTwoTableFunctionsAreDefined) {
    std::map<std::string, DynamicSymbol> symbols;
    std::string error;
    const std::string path = nordlint::testing::ModulePath();
    ASSERT_TRUE(ReadDefinedDynamicSymbols(path, symbols, error)) << path << ": " << error;

    std::vector<std::string> names;
    for (const auto& entry : symbols)
        names.push_back(entry.first);
    // The map gives its names in ascending order, so the expected list must be in that order too.
    // Comparing whole lists also catches a symbol too many.
    ASSERT_EQ(names, (std::vector<std::string>{NL_EXPORT_GET_ENTRIES, NL_EXPORT_SET_TABLE}));
    for (const auto& [name, symbol] : symbols) {
        EXPECT_EQ(symbol.type, unsigned(STT_FUNC)) << name;
        EXPECT_EQ(symbol.binding, unsigned(STB_GLOBAL)) << name;
    }
}

} // namespace
