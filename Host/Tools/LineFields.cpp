#include "Host/Tools/LineFields.hpp"

#include "Host/Tools/AngleText.hpp"
#include "Host/Tools/InputText.hpp"
#include "Host/Tools/NumberReading.hpp"
#include "Host/Tools/PointText.hpp"

namespace nordlint::host::cli {
namespace {

// Where the next `separator` lies at or after `from`, the start of a field, npos when none does.
// A field that starts with a quote (after blanks) is quoted: its separators are text and a doubled
// quote stands for one; elsewhere a quote is a character like any other (50°04'31.8"N).
std::size_t FindSeparator(std::string_view line, char separator, std::size_t from) {
    std::size_t i = from;
    while (i < line.size() && IsBlank(line[i])) {
        ++i;
    }
    if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size(); ++i) {
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
        }
    }
    for (; i < line.size(); ++i) {
        if (line[i] == separator) {
            return i;
        }
    }
    return std::string_view::npos;
}

// A field's text without the blanks around it and, when it is quoted, without its quotes, a doubled
// quote inside read as one (into `store` then); false when something other than blanks follows its
// closing quote, it has none, or a lone quote stands inside.
bool FieldText(std::string_view field, std::string_view& text, std::string& store) {
    text = TrimBlanks(field);
    if (text.empty() || text.front() != '"') {
        return true;
    }
    if (text.size() < 2 || text.back() != '"') {
        return false;
    }
    const std::string_view inner = text.substr(1, text.size() - 2);
    if (inner.find('"') == std::string_view::npos) {
        text = TrimBlanks(inner);
        return true;
    }
    store.clear();
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '"') {
            if (i + 1 == inner.size() || inner[i + 1] != '"') {
                return false;
            }
            ++i;
        }
        store += inner[i];
    }
    text = TrimBlanks(store);
    return true;
}

// The coordinate starting at `at`: degrees, minutes and seconds with their marks, which may hold
// blanks, or else the bytes up to the next blank.
std::size_t CoordinateEnd(std::string_view line, std::size_t at, InputKind input) {
    std::size_t runEnd = at;
    bool marks = false; // a byte of a mark, a colon or a letter: perhaps degrees, minutes and seconds
    while (runEnd < line.size() && !IsBlank(line[runEnd])) {
        const unsigned char ch = static_cast<unsigned char>(line[runEnd++]);
        marks = marks || ch >= 0x80 || ch == ':' || ch == '\'' || ch == '"' || (ch >= 'A' && ch <= 'z');
    }
    if (!marks) {
        return runEnd;
    }
    if (input == InputKind::Geographic) {
        AngleText angle;
        const std::size_t taken = ScanAngle(line.substr(at), angle);
        if (taken > 0 && angle.marked) {
            return at + taken;
        }
    }
    while (at < line.size() && !IsBlank(line[at])) {
        ++at;
    }
    return at;
}

} // namespace

bool IsComment(std::string_view line) {
    const std::string_view text = TrimBlanks(line);
    return !text.empty() && text.front() == '#';
}

std::string CsvSeparators(std::string_view line) {
    std::string separators;
    for (char separator : {';', ','}) {
        if (FindSeparator(line, separator, 0) != std::string_view::npos) {
            separators += separator;
        }
    }
    return separators;
}

LineFields SplitLine(std::string_view line, const GeodesyOptions& options, char separator,
                     FieldStore& store) {
    LineFields f;
    f.separator = separator;
    const std::size_t wanted = options.numbered ? 3 : 2;
    std::string_view parts[3];
    std::size_t end = 0; // just after the last wanted field
    if (separator != ' ') {
        std::size_t from = 0;
        for (std::size_t k = 0; k < wanted; ++k) {
            if (from > line.size()) {
                return f; // too few fields
            }
            const std::size_t next = FindSeparator(line, separator, from);
            const std::size_t stop = next == std::string_view::npos ? line.size() : next;
            const std::string_view field = line.substr(from, stop - from);
            if (k == 0 && options.numbered) {
                parts[k] = TrimBlanks(field); // the point number is kept as it is written
            } else if (!FieldText(field, parts[k], store.unquoted[k])) {
                return f;
            }
            end = stop;
            from = stop + 1;
        }
    } else {
        const InputKind input = RowOf(options.verb).input;
        std::size_t i = 0, count = 0;
        while (count < wanted) {
            while (i < line.size() && IsBlank(line[i])) {
                ++i;
            }
            if (i == line.size()) {
                break;
            }
            const std::size_t start = i;
            const bool pointNumber = options.numbered && count == 0;
            i = CoordinateEnd(line, i, pointNumber ? InputKind::Grid : input);
            parts[count++] = TrimBlanks(line.substr(start, i - start));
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

bool IsHeaderRow(std::string_view line) {
    const std::string separators = CsvSeparators(line);
    const char separator = separators.empty() ? ';' : separators[0];
    for (std::size_t from = 0; from <= line.size();) {
        const std::size_t next = FindSeparator(line, separator, from);
        const std::size_t stop = next == std::string_view::npos ? line.size() : next;
        std::string_view text;
        std::string store;
        Coordinate c;
        if (FieldText(line.substr(from, stop - from), text, store) &&
            ReadCoordinate(text, InputKind::Geographic, c)) {
            return false;
        }
        from = stop + 1;
    }
    return true;
}

bool ReadHeight(std::string_view rest, char separator, char decimalMark, double& height) {
    std::string_view text;
    if (separator == ' ') {
        std::size_t from = 0;
        while (from < rest.size() && IsBlank(rest[from])) {
            ++from;
        }
        std::size_t to = from;
        while (to < rest.size() && !IsBlank(rest[to])) {
            ++to;
        }
        text = rest.substr(from, to - from);
    } else {
        if (rest.empty() || rest[0] != separator) {
            return false;
        }
        const std::size_t next = FindSeparator(rest, separator, 1);
        std::string store;
        if (!FieldText(rest.substr(1, next == std::string_view::npos ? std::string_view::npos : next - 1),
                       text, store)) {
            return false;
        }
    }
    Coordinate c;
    if (!ReadCoordinate(text, InputKind::Grid, c) || (c.decimalMark != 0 && c.decimalMark != decimalMark)) {
        return false;
    }
    height = c.value;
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
        s += std::string(names.first) + separator + names.second;
        if (ReadsHeight(options)) {
            s += separator;
            s += "HEIGHT";
        }
        return s + "\"";
    };
    return options.csv ? shape(';') + " or " + shape(',') : shape(' ');
}

std::string_view AfterHeight(std::string_view rest, char separator) {
    if (separator == ' ') {
        std::size_t at = 0;
        while (at < rest.size() && IsBlank(rest[at])) {
            ++at;
        }
        while (at < rest.size() && !IsBlank(rest[at])) {
            ++at;
        }
        return rest.substr(at);
    }
    const std::size_t next = rest.empty() ? std::string_view::npos : FindSeparator(rest, separator, 1);
    return next == std::string_view::npos ? std::string_view() : rest.substr(next);
}

} // namespace nordlint::host::cli
