// The two facts the resource source takes from C++ headers: the module id's numbers and the
// add-on's version text.
#include "rescomp/ResourceSource.hpp"

#include <string>

namespace rescomp {
namespace {

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One definition `constexpr std::uint32_t NAME = NUMBER;` (hexadecimal or decimal, optional
// u suffix) among whatever else the header holds.
bool FindConstant(const std::string& text, const char* name, std::uint32_t& value, std::string& error) {
    // The type is part of the search key, so the bare name elsewhere in the header is not a match.
    const std::string declaration = std::string("std::uint32_t ") + name;
    int found = 0;
    for (std::size_t at = text.find(declaration); at != std::string::npos;
         at = text.find(declaration, at + declaration.size())) {
        std::size_t i = at + declaration.size();
        if (i < text.size() && IsIdentifierChar(text[i]))
            continue; // a longer name
        auto skipSpace = [&text, &i] {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
                ++i;
        };
        skipSpace();
        // Text that matches but has no value after it, such as an extern declaration, is passed
        // over without an error.
        if (i >= text.size() || text[i] != '=')
            continue;
        ++i;
        skipSpace();
        std::size_t begin = i;
        int base = 10;
        // compare cuts its count at the end of the text, so a header that stops right after the
        // equals sign simply finds no prefix.
        if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
            base = 16;
            i += 2;
            begin = i;
        }
        unsigned long long v = 0;
        // At most eleven digits are read, which keeps v within 64 bits: eleven hexadecimal digits
        // stay below 2 to the 44th. Ten decimal digits already exceed 32 bits, so a value such as
        // 4294967296 still reaches the range check below.
        while (i < text.size() && i - begin < 11) {
            char c = text[i];
            int digit = c >= '0' && c <= '9'                 ? c - '0'
                        : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                             : -1;
            if (digit < 0)
                break;
            v = v * base + digit;
            ++i;
        }
        if (i == begin)
            continue;
        if (i < text.size() && (text[i] == 'u' || text[i] == 'U'))
            ++i;
        skipSpace();
        if (i >= text.size() || text[i] != ';')
            continue;
        if (v > 0xFFFFFFFFull) {
            error = std::string(name) + " does not fit 32 bits";
            return false;
        }
        value = static_cast<std::uint32_t>(v);
        ++found;
    }
    // A missing definition and a repeated one end in the same error. By then value may hold a
    // number, so callers must go by the result.
    if (found != 1) {
        error = std::string("expected one 'constexpr std::uint32_t ") + name + " = NUMBER;'";
        return false;
    }
    return true;
}

} // namespace

bool ParseModuleIdHeader(const std::string& text, std::uint32_t& developerId, std::uint32_t& addOnId,
                         std::string& error) {
    return FindConstant(text, "NordlintDeveloperId", developerId, error) &&
           FindConstant(text, "NordlintAddOnId", addOnId, error);
}

bool ParseVersionHeader(const std::string& text, std::string& version, std::uint16_t (&numbers)[4],
                        std::string& error) {
    static const std::string declaration = "const char* AddOnVersion = \"";
    const std::size_t at = text.find(declaration);
    // Searching again from the next character finds a second definition, so the result does not
    // depend on which one comes first.
    if (at == std::string::npos || text.find(declaration, at + 1) != std::string::npos) {
        error = "expected one 'constexpr const char* AddOnVersion = \"N.N\";'";
        return false;
    }
    const std::size_t begin = at + declaration.size();
    const std::size_t end = text.find('"', begin);
    // Without a closing quote found stays empty, which the ok test below refuses.
    const std::string found = end == std::string::npos ? std::string() : text.substr(begin, end - begin);
    std::uint16_t parsed[4] = {};
    std::size_t part = 0, digits = 0;
    unsigned long value = 0;
    bool ok = !found.empty();
    for (char c : found) {
        if (c >= '0' && c <= '9' && digits < 5) {
            value = value * 10 + static_cast<unsigned long>(c - '0');
            ++digits;
        } else if (c == '.' && digits > 0 && part < 3 && value <= 0xFFFF) {
            parsed[part++] = static_cast<std::uint16_t>(value);
            value = 0;
            digits = 0;
        } else {
            ok = false;
            break;
        }
    }
    // The loop stores a number when it meets a dot, so the last number is checked here. For "1."
    // digits is 0 and the text is refused.
    if (!ok || digits == 0 || value > 0xFFFF) {
        error = "AddOnVersion '" + found + "' is not one to four numbers of 0 to 65535 joined by dots";
        return false;
    }
    // Parts not given stay zero: "2.5" becomes 2, 5, 0, 0.
    parsed[part] = static_cast<std::uint16_t>(value);
    version = found;
    for (int i = 0; i < 4; ++i)
        numbers[i] = parsed[i];
    return true;
}

} // namespace rescomp
