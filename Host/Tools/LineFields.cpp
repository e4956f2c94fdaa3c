#include "Host/Tools/LineFields.hpp"

#include "Host/Tools/InputText.hpp"
#include "Host/Tools/NumberReading.hpp"

namespace nordlint::host::cli {

LineFields SplitLine(std::string_view line, const GeodesyOptions& options) {
    LineFields f;
    const std::size_t wanted = options.numbered ? 3 : 2;
    std::string_view parts[3];
    std::size_t end = 0; // just after the last wanted field
    if (options.csv) {
        const std::size_t at = line.find_first_of(",;");
        if (at == std::string_view::npos) {
            f.kind = TrimBlanks(line).empty() ? LineFields::Kind::Blank : LineFields::Kind::Malformed;
            return f;
        }
        f.separator = line[at];
        std::size_t from = 0;
        for (std::size_t k = 0; k < wanted; ++k) {
            if (from > line.size()) {
                return f; // too few fields
            }
            const std::size_t next = line.find(f.separator, from);
            const std::size_t stop = next == std::string_view::npos ? line.size() : next;
            parts[k] = TrimBlanks(line.substr(from, stop - from));
            end = stop;
            from = stop + 1;
        }
    } else {
        std::size_t i = 0, count = 0;
        while (count < wanted) {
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
            parts[count++] = line.substr(start, i - start);
            end = i;
        }
        if (count == 0) {
            f.kind = LineFields::Kind::Blank;
            return f;
        }
        if (count < wanted) {
            return f;
        }
    }
    std::size_t k = 0;
    if (options.numbered) {
        f.number = parts[k++];
        if (f.number.empty()) {
            return f;
        }
    }
    f.first = parts[k];
    f.second = parts[k + 1];
    // Blanks at the end of the line are no text to pass on.
    f.rest = line.substr(end);
    while (!f.rest.empty() && IsBlank(f.rest.back())) {
        f.rest.remove_suffix(1);
    }
    f.kind = LineFields::Kind::Fields;
    return f;
}

bool SplitHeight(std::string_view rest, const GeodesyOptions& options, char separator, double& height,
                 std::string_view& after) {
    std::size_t from = 0, stop = 0;
    if (options.csv) {
        if (rest.empty() || rest[0] != separator) {
            return false;
        }
        from = 1;
        stop = rest.find(separator, from);
        if (stop == std::string_view::npos) {
            stop = rest.size();
        }
    } else {
        while (from < rest.size() && IsBlank(rest[from])) {
            ++from;
        }
        stop = from;
        while (stop < rest.size() && !IsBlank(rest[stop])) {
            ++stop;
        }
    }
    const std::string_view field = TrimBlanks(rest.substr(from, stop - from));
    if (field.empty() || !ReadDecimal(field, height)) {
        return false;
    }
    after = rest.substr(stop);
    return true;
}

std::string ExpectedShape(const GeodesyOptions& options) {
    const OperandNames names = Operands(options);
    const auto shape = [&](char separator) {
        std::string s = "\"";
        if (options.numbered) {
            s += "NUMBER";
            s += separator;
        }
        s = s + names.first + separator + names.second;
        if (options.heights) {
            s += separator;
            s += 'H';
        }
        return s + "\"";
    };
    return options.csv ? shape(';') + " or " + shape(',') : shape(' ');
}

} // namespace nordlint::host::cli
