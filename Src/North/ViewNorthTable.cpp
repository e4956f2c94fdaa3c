#include "North/ViewNorthTable.hpp"

#include "GS/UniString.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace nordlint {
namespace {

constexpr char Header[] = "NLTV1";

// The C locale's white space, as a formatted stream extraction skips it.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

const char* SkipSpace(const char* p, const char* end) {
    while (p != end && IsSpace(*p))
        ++p;
    return p;
}

// Reads a 32-bit integer at p the way `stream >> std::int32_t` does: one optional sign, then
// decimal digits, out of range fails; p must already be past the white space and is left
// after the last digit. A hand scan for speed on large tables, but "+1", "007", "1x" and
// overflow read exactly as a stream reads them.
bool ReadInt32(const char*& p, const char* end, std::int32_t& value) {
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    // 2^31 is the largest negative magnitude and one past the largest positive one; capping
    // just above it keeps any run of digits from overflowing the accumulator.
    constexpr std::uint64_t Limit = std::uint64_t(1) << 31;
    std::uint64_t magnitude = 0;
    while (p != end && *p >= '0' && *p <= '9') {
        magnitude = std::min(magnitude * 10 + std::uint64_t(*p - '0'), Limit + 1);
        ++p;
    }
    if (p == digits)
        return false;
    if (negative) {
        if (magnitude > Limit)
            return false;
        value = static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    } else {
        if (magnitude >= Limit)
            return false;
        value = static_cast<std::int32_t>(magnitude);
    }
    return true;
}

} // namespace

bool ByteWiseLess::operator()(const GS::ByteString& a, const GS::ByteString& b) const {
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return c < 0 || (c == 0 && a.size() < b.size());
}

bool ParseViewNorthTable(const GS::ByteString& text, ViewNorthTable& table) {
    if (text.empty())
        return false;
    const std::size_t lineEnd = text.find('\n');
    const std::size_t headerLength = lineEnd == GS::ByteString::npos ? text.size() : lineEnd;
    if (text.compare(0, headerLength, Header) != 0)
        return false;

    ViewNorthTable parsed;
    const char* p = text.data() + std::min(text.size(), headerLength + 1);
    const char* const end = text.data() + text.size();
    for (;;) {
        p = SkipSpace(p, end);
        if (p == end)
            break;
        const char* keyBegin = p;
        while (p != end && !IsSpace(*p))
            ++p;
        ViewKey key(keyBegin, p);

        p = SkipSpace(p, end);
        std::int32_t value = 0;
        if (!ReadInt32(p, end, value))
            break;
        // Stored tables are written in key order, so the end is the right hint nearly always.
        if (value == static_cast<std::int32_t>(ViewNorthChoice::Cartographic) ||
            value == static_cast<std::int32_t>(ViewNorthChoice::True))
            parsed.insert_or_assign(parsed.end(), std::move(key), static_cast<ViewNorthChoice>(value));
    }
    table.swap(parsed);
    return true;
}

GS::ByteString FormatViewNorthTable(const ViewNorthTable& table) {
    GS::ByteString text(Header);
    text += '\n';
    for (const auto& [key, choice] : table) {
        if (choice != ViewNorthChoice::Cartographic && choice != ViewNorthChoice::True)
            continue;
        // Such a key would not read back as one key.
        if (key.find_first_of(" \n") != GS::ByteString::npos)
            continue;
        text += key;
        text += ' ';
        text += static_cast<char>('0' + static_cast<std::int32_t>(choice));
        text += '\n';
    }
    return text;
}

ViewNorthChoice ChoiceForView(const ViewNorthTable& table, const GS::ByteString& viewKey) {
    const auto it = table.find(viewKey);
    return it == table.end() ? ViewNorthChoice::Keep : it->second;
}

GS::ByteString ViewKeyOf(const GS::Guid& guid) {
    return guid.ToUniString().ToCStr(GS::CC_Bytes);
}

GS::ByteString MakeWindowKey(const NlWindowIdentity& identity) {
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, identity.typeCode);
    GS::ByteString key(digits, written.ptr);
    key += ' ';
    key += ViewKeyOf(GS::Guid(identity.databaseGuid));
    return key;
}

} // namespace nordlint
