// Reading the values of scenario lines (integers, reals, angles, flags, dates, times, GUIDs,
// windows, selectors, fault modes, durations), the key=value settings tables every command that
// takes them reads with, and the small texts each domain prints its values with.
#pragma once

#include "Abi/HostAbi.h"
#include "GS/Guid.hpp"
#include "Host/Core/Project.hpp"
#include "Host/Core/SimHost.hpp"
#include "Host/Scenario/Registry.hpp"
#include "Host/System/NumberText.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace nordlint::host::scenario {

// ---- texts -----------------------------------------------------------------------------------

// Keywords and numbers are bare words; a quoted word is always text.
bool Is(const ScenarioWord& word, std::string_view keyword);
// A word as a message quotes it: 'bare' or "quoted" with its escapes.
std::string Shown(const ScenarioWord& word);
std::string Decimal(long long value);
// "0x" and upper-case digits, at least `width` of them.
std::string Hex(unsigned long long value, std::size_t width);
std::string IntegerRange(long long min, long long max); // "an integer MIN..MAX"
std::string DateTimeText(const NlDateTime& dt, std::uint8_t flag);
std::string GuidText(const GS::Guid& guid);

// ---- numbers ---------------------------------------------------------------------------------

bool ReadInteger(const ScenarioWord& word, long long min, long long max, long long& value,
                 bool allowHex = false);

template <class T> bool ReadInteger(std::string_view text, T& field) {
    long long v = 0;
    if (!ParseInteger(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v))
        return false;
    field = static_cast<T>(v);
    return true;
}

bool ReadReal(std::string_view text, double min, double max, double& value);
bool ReadReal(std::string_view text, double& value);
bool ReadAngle(std::string_view text, double& radians); // written in degrees
bool ReadFlag(std::string_view text, std::uint8_t& flag);

// A degree value an expectation compares with: plain decimals, as many as the comparison keeps.
inline constexpr int kMostDecimals = 12;
inline constexpr char kExpectedDegrees[] = "a number of degrees with at most 12 decimals, no exponent";
bool ReadExpectedDegrees(std::string_view text, double& degrees, int& decimals);

// ---- dates, names, modes, durations ----------------------------------------------------------

inline constexpr char kDateExpected[] = "YYYY-MM-DD, a day of the years 1..9999";
inline constexpr char kTimeExpected[] = "HH:MM or HH:MM:SS from 00:00 to 23:59:59";
bool ReadDate(std::string_view text, NlDateTime& dt);
bool ReadTime(std::string_view text, NlDateTime& dt);

bool ReadGuid(const ScenarioWord& word, GS::Guid& guid);
// "TYPE:GUID" as scenario files name a window.
bool ReadWindow(std::string_view text, WindowRef& window);
// A host operation's four printable characters, e.g. SADT.
bool ReadSelector(const ScenarioWord& word, std::uint32_t& selector);
// always | once | nth=N | off. False for another word; `badCount` when N is not a call number.
bool ReadFaultMode(const ScenarioWord& word, FaultMode& mode, std::uint64_t& nth, bool& badCount);

// "900ms", "15s", "2min" in nanoseconds; refused when the host's clock, 64 bits of nanoseconds
// from `now`, could not take it.
bool DurationNs(const std::string& text, std::int64_t now, std::int64_t& ns, std::string& error);

// ---- key=value settings: one reader for every command that takes them -------------------------

inline constexpr char kAnyDegrees[] = "a number of degrees";
inline constexpr char kAnyNumber[] = "a number";
inline constexpr char kFlag[] = "0 or 1";
inline constexpr char kInt32[] = "an integer -2147483648..2147483647";

template <class Target> struct Setting {
    const char* key;
    const char* value;    // how --help writes the value
    const char* expected; // what a bad value is told it should be
    bool (*apply)(Target&, std::string_view);
};

template <class Target, std::size_t N> std::string SettingsUsage(const Setting<Target> (&table)[N]) {
    std::string usage;
    for (const auto& s : table)
        usage += std::string(usage.empty() ? "" : " ") + "[" + s.key + "=" + s.value + "]";
    return usage;
}

// Reads the "key=value" words from `from` on into `target`: every key known and given once. The
// values are applied in the table's order, so "view3d sun=site date=…" computes the sun for the
// new date. The caller passes a copy, so that a bad word changes nothing. "" or what is wrong.
template <class Target, std::size_t N>
std::string ApplySettings(const Words& w, std::size_t from, const char* what,
                          const Setting<Target> (&table)[N], Target& target) {
    std::array<std::optional<std::string>, N> values;
    for (std::size_t i = from; i < w.size(); ++i) {
        const std::string& word = w[i].text;
        std::size_t eq = word.find('=');
        if (w[i].quoted || eq == std::string::npos || eq == 0)
            return "expected key=value, got " + Shown(w[i]);
        std::string key = word.substr(0, eq);
        std::size_t k = 0;
        while (k < N && key != table[k].key)
            ++k;
        if (k == N) {
            std::string known;
            for (const auto& s : table)
                known += std::string(known.empty() ? "" : ", ") + s.key;
            return "unknown " + std::string(what) + " setting '" + key + "' (known: " + known + ")";
        }
        if (values[k])
            return "'" + key + "' is given twice";
        values[k] = word.substr(eq + 1);
    }
    for (std::size_t k = 0; k < N; ++k)
        if (values[k] && !table[k].apply(target, *values[k]))
            return "bad " + std::string(table[k].key) + " '" + *values[k] + "' (expected " +
                   table[k].expected + ")";
    return {};
}

} // namespace nordlint::host::scenario
