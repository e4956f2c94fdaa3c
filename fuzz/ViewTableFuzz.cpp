// Any stored bytes: the parser must read them as a formatted stream reads the pairs (the
// reference below), and whatever it accepts must survive being written and read again
// unchanged, since every palette change rewrites the stored table.
#include "North/ViewNorthTable.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The pairs after the header, read the slow and obvious way.
std::map<std::string, std::int32_t> ReferencePairs(const std::string& text) {
    std::map<std::string, std::int32_t> pairs;
    const std::size_t lineEnd = text.find('\n');
    std::istringstream in(lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1));
    std::string key;
    std::int32_t value = 0;
    while (in >> key && in >> value)
        if (value == 1 || value == 2)
            pairs[key] = value;
    return pairs;
}

bool SamePairs(const nordlint::ViewNorthTable& table, const std::map<std::string, std::int32_t>& pairs) {
    if (table.size() != pairs.size())
        return false;
    auto it = pairs.begin();
    for (const auto& [key, choice] : table) {
        if (std::string(key.data(), key.size()) != it->first ||
            static_cast<std::int32_t>(choice) != it->second)
            return false;
        ++it;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const GS::ByteString text(bytes.data(), bytes.size());
    nordlint::ViewNorthTable table;
    const bool accepted = nordlint::ParseViewNorthTable(text, table);
    if (accepted != (bytes.substr(0, bytes.find('\n')) == "NLTV1"))
        Fail("header decision differs from the reference");
    if (!accepted)
        return 0;
    // std::map orders by char_traits<char>, which compares as unsigned char, like the table.
    if (!SamePairs(table, ReferencePairs(bytes)))
        Fail("pairs differ from the stream reading");

    const GS::ByteString formatted = nordlint::FormatViewNorthTable(table);
    nordlint::ViewNorthTable again;
    if (!nordlint::ParseViewNorthTable(formatted, again) || again != table)
        Fail("table changed on format and parse");
    if (nordlint::FormatViewNorthTable(again) != formatted)
        Fail("formatting is not stable");
    return 0;
}
