#include "Host/Tools/GeodesyCli.hpp"

#include "Geodesy/Datum.hpp"
#include "Geodesy/GridConvergence.hpp"
#include "Geodesy/Krovak.hpp"
#include "Geodesy/KrovakBlock.hpp"
#include "Host/System/NumberText.hpp"
#include "Host/System/QuotedText.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <system_error>
#include <unistd.h>

namespace nordlint::host {

namespace {

constexpr int kIoError = 1;
constexpr int kUsageError = 2;

// A longer line cannot be a point worth reading; only its start is kept, for the message.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
// How much of a bad line or argument a message shows.
constexpr std::size_t kShownBytes = 64;
// Answers are handed on once about this much has gathered: one system call per block, not per line.
constexpr std::size_t kAnswerBlock = std::size_t{1} << 18;
// Room for one answer line without its passed-through texts: the widest finite double in fixed
// notation has 309 integer digits.
constexpr std::size_t kNumberRoom = kFixedRoom;
constexpr std::size_t kAnswerRoom = 2 * kNumberRoom + 4;
// Points are computed in blocks of this many lines.
constexpr std::size_t kBlockLines = 1024;

// Decimals of the answers: a tenth of a millimetre in metres, about that in degrees.
constexpr int kMetreDecimals = 3;
constexpr int kConvergenceDecimals = 4;
constexpr int kDegreeDecimals = 9;
// Input is read in blocks of this size.
constexpr std::size_t kInputBlock = std::size_t{1} << 20;

// Decided by hand rather than by std::isspace, whose answer depends on the locale.
bool IsBlank(char ch) {
    // Tab, LF, VT and FF are 9 to 12; no LF is left inside a line.
    return ch == ' ' || static_cast<unsigned char>(ch - '\t') < 4;
}

// Input bytes as a message may show them: in double quotes, printable text as it is, control
// bytes and broken UTF-8 as escapes, and no more than the first kShownBytes of `bytes`, of which
// there were `totalBytes` in all.
std::string QuoteInput(std::string_view bytes, std::size_t totalBytes) {
    std::size_t shown = 0;
    std::string quoted = QuotedBytes(bytes, Utf8Bytes::Checked, kShownBytes, &shown);
    if (shown < totalBytes) {
        quoted += " (the first " + std::to_string(shown) + " of " + std::to_string(totalBytes) + " bytes)";
    }
    return quoted;
}

std::string QuoteInput(std::string_view bytes) {
    return QuoteInput(bytes, bytes.size());
}

// The usual line, "LAT LON" or "EAST NORTH" in plain decimals, each number read as it is scanned:
// false for anything else, which the general reading below then takes (and reads the same).
// `restAt` is where what follows the second number begins.
bool ReadPlainPair(std::string_view line, double& first, double& second, std::size_t& restAt) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* at = line.data();
    const char* const end = at + line.size();
    for (double* target : {&first, &second}) {
        while (at < end && IsBlank(*at)) {
            ++at;
        }
        bool negative = false;
        if (at < end && (*at == '-' || *at == '+')) {
            negative = *at++ == '-';
        }
        std::uint64_t digits = 0;
        const char* const start = at;
        while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
            digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
        }
        std::ptrdiff_t count = at - start, decimals = 0;
        if (at < end && *at == '.') {
            const char* const fraction = ++at;
            while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
                digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
            }
            decimals = at - fraction;
            count += decimals;
        }
        // As ReadDecimal: up to 15 digits the quotient is the correctly rounded value.
        if (count == 0 || count > 15 || (at < end && !IsBlank(*at))) {
            return false;
        }
        const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
        *target = negative ? -magnitude : magnitude;
    }
    restAt = static_cast<std::size_t>(at - line.data());
    return true;
}

// The fields of a line: the point number when asked for, the two coordinates, what follows them.
struct LineFields {
    enum class Kind { Fields, Blank, Malformed };
    Kind kind = Kind::Malformed;
    std::string_view number;
    std::string_view first, second;
    std::string_view rest; // from the end of the second coordinate, its separator included, to the
                           // last byte that is not blank
    char separator = ' ';
};

std::string_view TrimBlanks(std::string_view s) {
    std::size_t from = 0, to = s.size();
    while (from < to && IsBlank(s[from])) {
        ++from;
    }
    while (to > from && IsBlank(s[to - 1])) {
        --to;
    }
    return s.substr(from, to - from);
}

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
    // Blanks at the end of the line are no text to pass on; today's answers stay as they were.
    f.rest = line.substr(end);
    while (!f.rest.empty() && IsBlank(f.rest.back())) {
        f.rest.remove_suffix(1);
    }
    f.kind = LineFields::Kind::Fields;
    return f;
}

// What a line should look like, for the message about one that does not.
std::string ExpectedShape(const GeodesyOptions& options) {
    const char* const first = options.verb != GeodesyVerb::KrovakInverse ? "LAT" : options.yx ? "Y" : "EAST";
    const char* const second = options.verb != GeodesyVerb::KrovakInverse ? "LON"
                               : options.yx                               ? "X"
                                                                          : "NORTH";
    const auto shape = [&](char separator) {
        std::string s = "\"";
        if (options.numbered) {
            s += "NUMBER";
            s += separator;
        }
        return s + first + separator + second + "\"";
    };
    return options.csv ? shape(';') + " or " + shape(',') : shape(' ');
}

// One point read from text, or why it is none.
struct PointText {
    enum class Kind { Point, Malformed, LatitudeOutside, LongitudeOutside };
    Kind kind = Kind::Malformed;
    double first = 0.0;
    double second = 0.0;
    std::string_view outside; // the number out of range
};

PointText ReadPoint(GeodesyVerb verb, std::string_view firstText, std::string_view secondText) {
    PointText p;
    if (!ReadDecimal(firstText, p.first) || !ReadDecimal(secondText, p.second)) {
        return p;
    }
    if (verb == GeodesyVerb::KrovakInverse) {
        p.kind = PointText::Kind::Point; // any finite grid point has its latitude and longitude
    } else if (!(std::abs(p.first) <= 90.0)) {
        p.kind = PointText::Kind::LatitudeOutside;
        p.outside = firstText;
    } else if (!(std::abs(p.second) <= 180.0)) {
        p.kind = PointText::Kind::LongitudeOutside;
        p.outside = secondText;
    } else {
        p.kind = PointText::Kind::Point;
    }
    return p;
}

std::string OutsideMessage(const PointText& p) {
    return std::string(p.kind == PointText::Kind::LatitudeOutside ? "latitude outside -90..90"
                                                                  : "longitude outside -180..180") +
           ", got " + QuoteInput(p.outside);
}

// The verb's computation over a block of points, in place: (first, second) in, the answer's two
// numbers out (the convergence in `a` alone).
void Compute(const GeodesyOptions& options, double* first, double* second, double* a, double* b,
             std::size_t count) {
    if (options.verb == GeodesyVerb::KrovakInverse) {
        if (options.yx) {
            for (std::size_t i = 0; i < count; ++i) {
                first[i] = -first[i]; // Y, X to east, north
                second[i] = -second[i];
            }
        }
        UnprojectKrovakBlock(first, second, a, b, count);
        if (options.etrs89) {
            for (std::size_t i = 0; i < count; ++i) {
                const GeographicPoint p = SjtskToEtrs89(a[i], b[i]);
                a[i] = p.latitude;
                b[i] = p.longitude;
            }
        }
        return;
    }
    if (options.etrs89) {
        for (std::size_t i = 0; i < count; ++i) {
            const GeographicPoint p = Etrs89ToSjtsk(first[i], second[i]);
            first[i] = p.latitude;
            second[i] = p.longitude;
        }
    }
    if (options.verb == GeodesyVerb::Convergence) {
        GridConvergenceBlock(first, second, a, count);
        return;
    }
    ProjectKrovakBlock(first, second, a, b, count);
    if (options.yx) {
        for (std::size_t i = 0; i < count; ++i) {
            a[i] = -a[i]; // east, north to Y, X
            b[i] = -b[i];
        }
    }
}

// The answer's numbers, without the passed-through texts and the line end, at `p`.
char* PutNumbers(char* p, const GeodesyOptions& options, char separator, double a, double b) {
    switch (options.verb) {
    case GeodesyVerb::Convergence:
        return WriteFixed(p, a, kConvergenceDecimals);
    case GeodesyVerb::Krovak:
        p = WriteFixed(p, a, kMetreDecimals);
        *p++ = separator;
        return WriteFixed(p, b, kMetreDecimals);
    case GeodesyVerb::KrovakInverse:
        p = WriteFixed(p, a, kDegreeDecimals);
        *p++ = separator;
        return WriteFixed(p, b, kDegreeDecimals);
    }
    return p;
}

// Argument mode: the answer line for the two numbers, or an exit status and a message.
int AnswerArguments(const std::string& verbName, const GeodesyOptions& options,
                    const std::vector<std::string>& args, std::string& answer, std::ostream& err) {
    if (options.csv || options.numbered) {
        err << verbName << ": --csv and --numbered are for lines on standard input\n";
        return kUsageError;
    }
    if (args.size() != 2) {
        const std::string shape = ExpectedShape(options);
        err << verbName << ": expected " << shape.substr(1, shape.size() - 2) << " (or no arguments and "
            << shape << " lines on standard input), got " << std::to_string(args.size())
            << (args.size() == 1 ? " argument" : " arguments") << '\n';
        return kUsageError;
    }
    for (const std::string& arg : args) {
        double value = 0.0;
        if (!ReadDecimal(arg, value)) {
            err << verbName + ": expected a finite decimal number, got " + QuoteInput(arg) + '\n';
            return kUsageError;
        }
    }
    PointText p = ReadPoint(options.verb, args[0], args[1]);
    if (p.kind != PointText::Kind::Point) {
        err << verbName + ": " + OutsideMessage(p) + '\n';
        return kUsageError;
    }
    double a = 0.0, b = 0.0;
    Compute(options, &p.first, &p.second, &a, &b, 1);
    char line[kAnswerRoom];
    char* end = PutNumbers(line, options, ' ', a, b);
    *end++ = '\n';
    answer.assign(line, end);
    return 0;
}

// write(2) until everything is out; false with errno set on failure.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void ReportUnknownVerb(const std::string& verb, std::ostream& err) {
    err << "unknown geodesy verb " + QuoteInput(verb) + '\n';
}

} // namespace

bool ReadDecimal(std::string_view text, double& value) {
    // Up to 15 digits make an integer below 2^53 and the power of ten is exact too, so their quotient
    // is the correctly rounded value of the decimal, as from_chars finds it. Everything else, errors
    // included, is left to ParseReal.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int kMaxDigits = 15;
    const char* at = text.data();
    const char* const end = at + text.size();
    bool negative = false;
    if (at < end && (*at == '+' || *at == '-')) {
        negative = *at++ == '-';
    }
    // The integer digits, then the decimals: two tight loops, no state per character.
    std::uint64_t digits = 0;
    const char* const integerStart = at;
    while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
        digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
    }
    const std::ptrdiff_t integerDigits = at - integerStart;
    std::ptrdiff_t decimals = 0;
    if (at < end && *at == '.') {
        const char* const fractionStart = ++at;
        while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
            digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
        }
        decimals = at - fractionStart;
    }
    if (at != end || integerDigits + decimals == 0 || integerDigits + decimals > kMaxDigits) {
        return ParseReal(text, value);
    }
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

bool FindGeodesyVerb(std::string_view name, GeodesyVerb& verb) {
    if (name == "convergence") {
        verb = GeodesyVerb::Convergence;
        return true;
    }
    if (name == "krovak") {
        verb = GeodesyVerb::Krovak;
        return true;
    }
    if (name == "krovak-inverse") {
        verb = GeodesyVerb::KrovakInverse;
        return true;
    }
    return false;
}

bool ReadGeodesyOptions(const std::string& verbName, GeodesyVerb verb, const std::vector<std::string>& args,
                        GeodesyOptions& options, std::vector<std::string>& positional, std::ostream& err) {
    options = GeodesyOptions{};
    options.verb = verb;
    // The datum option names the side that is not S-JTSK: the input of the forward verbs, the
    // answer of the way back.
    const std::string datumOption = verb == GeodesyVerb::KrovakInverse ? "--to" : "--from";
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == datumOption) {
            if (i + 1 == args.size() || args[i + 1] != "etrs89") {
                err << verbName << ": " << datumOption << " takes etrs89, got "
                    << (i + 1 == args.size() ? std::string("nothing") : QuoteInput(args[i + 1])) << '\n';
                return false;
            }
            options.etrs89 = true;
            ++i;
        } else if (arg == "--yx") {
            options.yx = true;
        } else if (arg == "--numbered") {
            options.numbered = true;
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') {
            err << verbName << ": unknown option " << QuoteInput(arg) << '\n';
            return false;
        } else {
            break; // a number, "-50" among them
        }
    }
    positional.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return true;
}

GeodesyBatch::GeodesyBatch(const GeodesyOptions& options, Writer write, std::ostream& err, bool writeEachLine)
    : options(options), writer(std::move(write)), err(err), writeEachLine(writeEachLine) {
    answers.resize(2 * kAnswerBlock);
    pending.reserve(kBlockLines);
    first.reserve(kBlockLines);
    second.reserve(kBlockLines);
    resultA.resize(kBlockLines);
    resultB.resize(kBlockLines);
}

GeodesyBatch::GeodesyBatch(GeodesyVerb verb, Writer write, std::ostream& err, bool writeEachLine)
    : GeodesyBatch(GeodesyOptions{verb}, std::move(write), err, writeEachLine) {}

bool GeodesyBatch::Feed(const char* data, std::size_t size) {
    const char* p = data;
    const char* const end = data + size;
    if (afterCr && p < end) {
        afterCr = false;
        if (*p == '\n') {
            ++p; // the second half of a CR LF
        }
    }
    while (p < end && !writeFailed) {
        // memchr runs through the bytes many at a time; a CR is looked for only up to the LF.
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* const stop = eol != nullptr ? eol : end;
        const char* const cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
        if (cr != nullptr) {
            eol = cr;
        }
        if (eol == nullptr) {
            AppendPartial(p, static_cast<std::size_t>(end - p));
            break;
        }
        if (partialBytes == 0) {
            EndLine(std::string_view(p, static_cast<std::size_t>(eol - p)),
                    static_cast<std::size_t>(eol - p));
        } else {
            AppendPartial(p, static_cast<std::size_t>(eol - p));
            EndLine(partial, partialBytes);
            partial.clear();
            partialBytes = 0;
        }
        p = eol + 1;
        if (*eol == '\r') {
            if (p == end) {
                afterCr = true;
            } else if (*p == '\n') {
                ++p;
            }
        }
    }
    return !writeFailed;
}

int GeodesyBatch::Finish(bool inputComplete) {
    if (inputComplete && partialBytes > 0 && !writeFailed) {
        EndLine(partial, partialBytes);
    }
    partial.clear();
    partialBytes = 0;
    ComputeBlock();
    Flush();
    if (writeFailed || !inputComplete) {
        return kIoError;
    }
    return badLine ? kUsageError : 0;
}

void GeodesyBatch::AppendPartial(const char* data, std::size_t size) {
    partialBytes += size;
    if (partial.size() < kMaxLineBytes) {
        partial.append(data, std::min(size, kMaxLineBytes - partial.size()));
    }
}

void GeodesyBatch::EndLine(std::string_view line, std::size_t lineBytes) {
    ++lineNumber;
    if (!options.csv && !options.numbered && lineBytes <= kMaxLineBytes) {
        double a = 0.0, b = 0.0;
        std::size_t restAt = 0;
        if (ReadPlainPair(line, a, b, restAt) &&
            (options.verb == GeodesyVerb::KrovakInverse || (std::abs(a) <= 90.0 && std::abs(b) <= 180.0))) {
            std::string_view rest = line.substr(restAt);
            while (!rest.empty() && IsBlank(rest.back())) {
                rest.remove_suffix(1);
            }
            Pending entry{Pending::Kind::Point, ' ', texts.size(), 0, texts.size(), rest.size()};
            if (!rest.empty()) {
                texts.append(rest.data(), rest.size());
            }
            first.push_back(a);
            second.push_back(b);
            pending.push_back(entry);
            if (writeEachLine || pending.size() >= kBlockLines) {
                ComputeBlock();
            }
            return;
        }
    }
    LineFields fields;
    if (lineBytes <= kMaxLineBytes) {
        fields = SplitLine(line, options);
    }
    PointText point;
    if (fields.kind == LineFields::Kind::Fields) {
        point = ReadPoint(options.verb, fields.first, fields.second);
    }
    Pending entry{Pending::Kind::Point, fields.separator, texts.size(), fields.number.size(), 0, 0};
    if (fields.kind == LineFields::Kind::Blank) {
        entry.kind = Pending::Kind::Blank;
    } else if (fields.kind == LineFields::Kind::Malformed || point.kind != PointText::Kind::Point) {
        entry.kind = Pending::Kind::Error;
        badLine = true;
        // One piece, so that an unbuffered stream writes it in one go.
        err << "line " + std::to_string(lineNumber) + ": " +
                   (point.kind == PointText::Kind::Malformed
                        ? "expected " + ExpectedShape(options) + ", got " + QuoteInput(line, lineBytes)
                        : OutsideMessage(point)) +
                   '\n';
    } else {
        if (!fields.number.empty()) {
            texts.append(fields.number.data(), fields.number.size());
        }
        entry.rest = texts.size();
        entry.restLength = fields.rest.size();
        if (!fields.rest.empty()) {
            texts.append(fields.rest.data(), fields.rest.size());
        }
        first.push_back(point.first);
        second.push_back(point.second);
    }
    pending.push_back(entry);
    if (writeEachLine || pending.size() >= kBlockLines) {
        ComputeBlock();
    }
}

char* GeodesyBatch::AnswerRoom(std::size_t bytes) {
    if (answerBytes + bytes > answers.size()) {
        answers.resize(std::max(answers.size() * 2, answerBytes + bytes));
    }
    return answers.data() + answerBytes;
}

void GeodesyBatch::ComputeBlock() {
    const std::size_t points = first.size();
    Compute(options, first.data(), second.data(), resultA.data(), resultB.data(), points);
    std::size_t next = 0;
    for (const Pending& entry : pending) {
        char* out = AnswerRoom(kAnswerRoom + entry.numberLength + entry.restLength);
        switch (entry.kind) {
        case Pending::Kind::Point:
            if (entry.numberLength > 0) {
                std::memcpy(out, texts.data() + entry.number, entry.numberLength);
                out += entry.numberLength;
                *out++ = entry.separator;
            }
            out = PutNumbers(out, options, entry.separator, resultA[next], resultB[next]);
            ++next;
            if (entry.restLength > 0) {
                std::memcpy(out, texts.data() + entry.rest, entry.restLength);
                out += entry.restLength;
            }
            break;
        case Pending::Kind::Blank:
            break;
        case Pending::Kind::Error:
            std::memcpy(out, "error", 5);
            out += 5;
            break;
        }
        *out++ = '\n';
        answerBytes = static_cast<std::size_t>(out - answers.data());
        if (writeEachLine || answerBytes >= kAnswerBlock) {
            Flush();
        }
    }
    pending.clear();
    first.clear();
    second.clear();
    texts.clear();
}

void GeodesyBatch::Flush() {
    if (answerBytes > 0 && !writeFailed && !writer(answers.data(), answerBytes)) {
        writeFailed = true;
    }
    answerBytes = 0;
}

namespace {

// What both entry points do before they read any input: the verb, its options, and with the point
// given as arguments its answer line (not yet written). `status` is the exit status when the run
// ends there, kReadInput when the points come as lines of input.
constexpr int kReadInput = -1;
struct VerbStart {
    int status = kReadInput;
    GeodesyOptions options;
    std::string answer;
};

VerbStart StartVerb(const std::string& verbName, const std::vector<std::string>& args, std::ostream& err) {
    VerbStart start;
    GeodesyVerb verb;
    if (!FindGeodesyVerb(verbName, verb)) {
        ReportUnknownVerb(verbName, err);
        start.status = kUsageError;
        return start;
    }
    std::vector<std::string> numbers;
    if (!ReadGeodesyOptions(verbName, verb, args, start.options, numbers, err)) {
        start.status = kUsageError;
    } else if (!numbers.empty()) {
        start.status = AnswerArguments(verbName, start.options, numbers, start.answer, err);
    }
    return start;
}

} // namespace

int RunGeodesyVerb(const std::string& verbName, const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err) {
    const VerbStart start = StartVerb(verbName, args, err);
    if (!start.answer.empty() &&
        !out.write(start.answer.data(), static_cast<std::streamsize>(start.answer.size()))) {
        err << verbName + ": cannot write the answer\n";
        return kIoError;
    }
    if (start.status != kReadInput) {
        return start.status;
    }
    GeodesyBatch batch(
        start.options,
        [&](const char* data, std::size_t size) {
            if (out.write(data, static_cast<std::streamsize>(size))) {
                return true;
            }
            err << verbName + ": cannot write the answers\n";
            return false;
        },
        err, false);
    std::unique_ptr<char[]> block(new char[kInputBlock]);
    while (in) {
        in.read(block.get(), static_cast<std::streamsize>(kInputBlock));
        const std::streamsize got = in.gcount();
        if (got > 0 && !batch.Feed(block.get(), static_cast<std::size_t>(got))) {
            break;
        }
    }
    if (in.bad()) {
        err << verbName + ": cannot read the input\n";
        return batch.Finish(false);
    }
    return batch.Finish();
}

int RunGeodesyVerbOnDescriptors(const std::string& verbName, const std::vector<std::string>& args, int inFd,
                                int outFd, std::ostream& err) {
    const VerbStart start = StartVerb(verbName, args, err);
    if (!start.answer.empty() && !WriteAll(outFd, start.answer.data(), start.answer.size())) {
        err << verbName + ": cannot write the answer: " + std::strerror(errno) + '\n';
        return kIoError;
    }
    if (start.status != kReadInput) {
        return start.status;
    }
    GeodesyBatch batch(
        start.options,
        [&](const char* data, std::size_t size) {
            if (WriteAll(outFd, data, size)) {
                return true;
            }
            err << verbName + ": cannot write the answers: " + std::strerror(errno) + '\n';
            return false;
        },
        err, ::isatty(outFd) == 1);
    std::unique_ptr<char[]> block(new char[kInputBlock]);
    while (true) {
        const ssize_t got = ::read(inFd, block.get(), kInputBlock);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            err << verbName + ": cannot read the input: " + std::strerror(errno) + '\n';
            return batch.Finish(false);
        }
        if (got == 0 || !batch.Feed(block.get(), static_cast<std::size_t>(got))) {
            break;
        }
    }
    return batch.Finish();
}

} // namespace nordlint::host
