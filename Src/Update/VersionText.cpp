/*
 * Finds the version a manifest announces and decides whether one version is above another. Both
 * the extraction and the comparison rely on parseVersion to say what counts as a version, and an
 * empty result is the only sign of failure. Nothing is kept between calls.
 */
#include "Update/VersionText.hpp"

#include <algorithm>
#include <cstddef>

namespace tolvo::update {
namespace {

constexpr char kVersionKey[] = "\"verze\"";
// sizeof also counts the terminating null, so the key is 7 bytes, quotes included.
constexpr std::size_t kVersionKeyLength = sizeof kVersionKey - 1;
constexpr std::size_t kLongestVersion = 23;

} // namespace

GS::ByteString extractManifestVersion(const GS::ByteString& body) {
    if (body.size() < kVersionKeyLength)
        return {};
    const std::size_t key = body.find(kVersionKey, 0, kVersionKeyLength);
    if (key == GS::ByteString::npos)
        return {};
    const std::size_t colon = body.find(':', key);
    if (colon == GS::ByteString::npos)
        return {};
    const std::size_t open = body.find('"', colon);
    if (open == GS::ByteString::npos)
        return {};
    // Starts past the opening quote, which would otherwise be found again. In {"verze": "1.10"}
    // open is 10 and close is 15, giving 4 bytes.
    const std::size_t close = body.find('"', open + 1);
    if (close == GS::ByteString::npos)
        return {};
    if (close - open - 1 > kLongestVersion)
        return {};
    GS::ByteString value = body.substr(open + 1, close - open - 1);
    if (parseVersion(value).empty())
        return {};
    return value;
}

GS::Vector<std::int32_t> parseVersion(const GS::ByteString& text) {
    GS::Vector<std::int32_t> components;
    std::uint32_t value = 0; // unsigned: the wrap-around is the rule, not an accident
    bool hasDigit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10u + static_cast<std::uint32_t>(c - '0');
            // Tells a component of 0 from an empty one, as value is 0 in both: "1.0" passes,
            // "1..0" does not.
            hasDigit = true;
        } else if (c == '.' && hasDigit) {
            components.push_back(static_cast<std::int32_t>(value));
            value = 0;
            hasDigit = false;
        } else {
            return {};
        }
    }
    if (!hasDigit)
        return {};
    components.push_back(static_cast<std::int32_t>(value));
    return components;
}

bool isNewerVersion(const GS::ByteString& candidate, const GS::ByteString& reference) {
    const GS::Vector<std::int32_t> a = parseVersion(candidate);
    if (a.empty())
        return false;
    const GS::Vector<std::int32_t> b = parseVersion(reference);
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Numbers are compared, not text: 1.10 is above 1.9, and 2.1 equals 2.1.0.
        const std::int32_t x = i < a.size() ? a[i] : 0;
        const std::int32_t y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

} // namespace tolvo::update
