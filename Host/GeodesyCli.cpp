#include "Host/GeodesyCli.hpp"

#include "Src/Geodesy/GridConvergence.hpp"
#include "Src/Geodesy/Krovak.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

namespace nordlint::host {

namespace {

constexpr int kUsageError = 2;

struct LatLon {
    double latitude;
    double longitude;
};

// Decided by hand rather than by std::isspace, whose answer depends on the locale.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f';
}

// The whole text must be one finite decimal number, '.' as the separator whatever the locale.
std::optional<double> ParseNumber(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1); // from_chars takes a minus sign only
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<LatLon> ParsePointLine(std::string_view line) {
    std::string_view tokens[2];
    std::size_t count = 0;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        if (i == line.size()) {
            break;
        }
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        if (count == 2) {
            return std::nullopt; // a third token
        }
        tokens[count++] = line.substr(start, i - start);
    }
    if (count != 2) {
        return std::nullopt;
    }
    const std::optional<double> latitude = ParseNumber(tokens[0]);
    const std::optional<double> longitude = ParseNumber(tokens[1]);
    if (!latitude || !longitude) {
        return std::nullopt;
    }
    return LatLon{*latitude, *longitude};
}

// Fixed notation with the given number of decimals, independent of any locale; "nan" for NaN.
std::string FormatFixed(double value, int decimals) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) {
        value = 0.0; // no "-0.000"
    }
    char buffer[400]; // room for the widest finite double in fixed notation
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) {
        return "nan";
    }
    return std::string(buffer, r.ptr);
}

std::string AnswerConvergence(const LatLon& p) {
    return FormatFixed(GridConvergence(p.latitude, p.longitude), 4);
}

std::string AnswerKrovak(const LatLon& p) {
    const GridPoint g = ProjectKrovak(p.latitude, p.longitude);
    return FormatFixed(g.east, 3) + ' ' + FormatFixed(g.north, 3);
}

using Answer = std::string (*)(const LatLon&);

Answer FindAnswer(const std::string& verb) {
    if (verb == "convergence") {
        return AnswerConvergence;
    }
    if (verb == "krovak") {
        return AnswerKrovak;
    }
    return nullptr;
}

int RunArguments(const std::string& verb, Answer answer, const std::vector<std::string>& args,
                 std::ostream& out, std::ostream& err) {
    double values[2] = {};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::optional<double> value = ParseNumber(args[i]);
        if (!value) {
            err << verb << ": expected a finite decimal number, got \"" << args[i] << "\"\n";
            return kUsageError;
        }
        values[i] = *value;
    }
    out << answer(LatLon{values[0], values[1]}) << '\n';
    return 0;
}

int RunLines(Answer answer, std::istream& in, std::ostream& out, std::ostream& err) {
    int status = 0;
    std::string line;
    for (long lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::optional<LatLon> point = ParsePointLine(line);
        if (point) {
            out << answer(*point) << '\n';
        } else {
            out << "error\n";
            err << "line " << std::to_string(lineNumber) << ": expected \"LAT LON\", got \"" << line
                << "\"\n";
            status = kUsageError;
        }
    }
    return status;
}

} // namespace

int RunGeodesyVerb(const std::string& verb, const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err) {
    const Answer answer = FindAnswer(verb);
    if (answer == nullptr) {
        err << "unknown geodesy verb \"" << verb << "\"\n";
        return kUsageError;
    }
    if (args.empty()) {
        return RunLines(answer, in, out, err);
    }
    if (args.size() != 2) {
        err << verb << ": expected LAT LON (or no arguments and \"LAT LON\" lines on standard input), got "
            << std::to_string(args.size()) << (args.size() == 1 ? " argument" : " arguments") << '\n';
        return kUsageError;
    }
    return RunArguments(verb, answer, args, out, err);
}

} // namespace nordlint::host
