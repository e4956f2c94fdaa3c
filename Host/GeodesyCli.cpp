#include "Host/GeodesyCli.hpp"

#include "Geodesy/GridConvergence.hpp"
#include "Geodesy/Krovak.hpp"
#include "Host/NumberText.hpp"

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
constexpr std::size_t kAnswerBlock = std::size_t{1} << 16;
// Room for one answer line: the widest finite double in fixed notation has 309 integer digits.
constexpr std::size_t kNumberRoom = 400;
constexpr std::size_t kAnswerRoom = 2 * kNumberRoom + 2;
// Input is read in blocks of this size.
constexpr std::size_t kInputBlock = std::size_t{1} << 20;

// Decided by hand rather than by std::isspace, whose answer depends on the locale.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f';
}

// Length of the well-formed UTF-8 sequence at the start of `s` that is no control character, or 0.
std::size_t PrintableUtf8Length(std::string_view s) {
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    if (lead >= 0x20 && lead < 0x7F) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) {
            secondMin = 0xA0; // U+0080 to U+009F are controls
        }
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        secondMax = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (s.size() < length || byte(1) < secondMin || byte(1) > secondMax) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Input bytes as a message may show them: in double quotes, printable text as it is, control
// bytes and broken UTF-8 as escapes, and no more than the first kShownBytes of `bytes`, of which
// there were `totalBytes` in all.
std::string QuoteInput(std::string_view bytes, std::size_t totalBytes) {
    std::string quoted = "\"";
    std::size_t i = 0;
    while (i < bytes.size() && i < kShownBytes) {
        const char ch = bytes[i];
        const std::size_t length = PrintableUtf8Length(bytes.substr(i));
        if (length > 0 && i + length > kShownBytes) {
            break; // no character cut in half
        }
        if (ch == '"' || ch == '\\') {
            quoted += '\\';
            quoted += ch;
        } else if (length > 0) {
            quoted.append(bytes.data() + i, length);
            i += length;
            continue;
        } else if (ch == '\0') {
            quoted += "\\0";
        } else if (ch == '\t') {
            quoted += "\\t";
        } else if (ch == '\r') {
            quoted += "\\r";
        } else if (ch == '\n') {
            quoted += "\\n";
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            const unsigned char byte = static_cast<unsigned char>(ch);
            quoted += "\\x";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 0xF];
        }
        ++i;
    }
    quoted += '"';
    if (i < totalBytes) {
        quoted += " (the first " + std::to_string(i) + " of " + std::to_string(totalBytes) + " bytes)";
    }
    return quoted;
}

std::string QuoteInput(std::string_view bytes) {
    return QuoteInput(bytes, bytes.size());
}

// The answer line for a point, without its line end, written at `p` (room: kAnswerRoom).
char* PutAnswer(char* p, GeodesyVerb verb, double latitude, double longitude) {
    if (verb == GeodesyVerb::Convergence) {
        return WriteFixed(p, GridConvergence(latitude, longitude), 4);
    }
    const GridPoint g = ProjectKrovak(latitude, longitude);
    p = WriteFixed(p, g.east, 3);
    *p++ = ' ';
    return WriteFixed(p, g.north, 3);
}

// One point read from text, or why it is none.
struct PointText {
    enum class Kind { Point, Blank, Malformed, LatitudeOutside, LongitudeOutside };
    Kind kind = Kind::Malformed;
    double latitude = 0.0;
    double longitude = 0.0;
    std::string_view outside; // the number out of range
};

PointText ReadPoint(std::string_view latitudeText, std::string_view longitudeText) {
    PointText p;
    if (!ReadDecimal(latitudeText, p.latitude) || !ReadDecimal(longitudeText, p.longitude)) {
        return p;
    }
    if (!(std::abs(p.latitude) <= 90.0)) {
        p.kind = PointText::Kind::LatitudeOutside;
        p.outside = latitudeText;
    } else if (!(std::abs(p.longitude) <= 180.0)) {
        p.kind = PointText::Kind::LongitudeOutside;
        p.outside = longitudeText;
    } else {
        p.kind = PointText::Kind::Point;
    }
    return p;
}

// "LAT LON" with blanks around and between.
PointText ReadPointLine(std::string_view line) {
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
        if (count == 2) {
            return PointText{}; // a third token
        }
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        tokens[count++] = line.substr(start, i - start);
    }
    if (count == 0) {
        PointText blank;
        blank.kind = PointText::Kind::Blank;
        return blank;
    }
    if (count != 2) {
        return PointText{};
    }
    return ReadPoint(tokens[0], tokens[1]);
}

std::string OutsideMessage(const PointText& p) {
    return std::string(p.kind == PointText::Kind::LatitudeOutside ? "latitude outside -90..90"
                                                                  : "longitude outside -180..180") +
           ", got " + QuoteInput(p.outside);
}

// Argument mode: the answer line for LAT LON, or an exit status and a message.
int AnswerArguments(const std::string& verbName, GeodesyVerb verb, const std::vector<std::string>& args,
                    std::string& answer, std::ostream& err) {
    if (args.size() != 2) {
        err << verbName
            << ": expected LAT LON (or no arguments and \"LAT LON\" lines on standard input), got "
            << std::to_string(args.size()) << (args.size() == 1 ? " argument" : " arguments") << '\n';
        return kUsageError;
    }
    for (const std::string& arg : args) {
        double value = 0.0;
        if (!ReadDecimal(arg, value)) {
            err << verbName + ": expected a finite decimal number, got " + QuoteInput(arg) + '\n';
            return kUsageError;
        }
    }
    const PointText p = ReadPoint(args[0], args[1]);
    if (p.kind != PointText::Kind::Point) {
        err << verbName + ": " + OutsideMessage(p) + '\n';
        return kUsageError;
    }
    char line[kAnswerRoom];
    char* end = PutAnswer(line, verb, p.latitude, p.longitude);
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
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i++] == '-';
    }
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9' && count < kMaxDigits) {
            digits = digits * 10 + static_cast<std::uint64_t>(ch - '0');
            ++count;
            decimals += point ? 1 : 0;
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            return ParseReal(text, value);
        }
    }
    if (count == 0) {
        return ParseReal(text, value);
    }
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

char* WriteFixed(char* p, double value, int decimals) {
    if (std::isnan(value)) {
        std::memcpy(p, "nan", 3);
        return p + 3;
    }
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4};
    static constexpr std::uint64_t kIntegerScales[] = {1, 10, 100, 1000, 10000};
    constexpr double kExactIntegers = 4503599627370496.0; // 2^52: every double from here on is an integer
    if (decimals < 0 || decimals > 4 || !(std::abs(value) * kScales[decimals] < kExactIntegers)) {
        char* end =
            std::to_chars(p, p + kNumberRoom, value, std::chars_format::fixed, std::max(decimals, 0)).ptr;
        if (*p == '-' && p[1] == '0' &&
            std::all_of(p + 1, end, [](char ch) { return ch == '0' || ch == '.'; })) {
            std::memmove(p, p + 1, static_cast<std::size_t>(end - p - 1));
            --end;
        }
        return end;
    }
    // Rounded half to even as to_chars does: rint (in the default rounding mode) settles it unless
    // the rounded product lies halfway, where the product's rounding error decides; value·scale is
    // exactly product + error.
    const double scale = kScales[decimals];
    const double product = value * scale;
    double rounded = std::rint(product);
    const double halfway = product - rounded; // exact
    if (halfway == 0.5 || halfway == -0.5) {
        const double error = std::fma(value, scale, -product);
        if (halfway > 0.0 && error > 0.0) {
            rounded += 1.0;
        } else if (halfway < 0.0 && error < 0.0) {
            rounded -= 1.0;
        }
    }
    if (rounded < 0.0) {
        *p++ = '-'; // not for a value that rounds to zero
    }
    const std::uint64_t scaled = static_cast<std::uint64_t>(std::abs(rounded));
    std::uint64_t whole = scaled / kIntegerScales[decimals];
    std::uint64_t fraction = scaled % kIntegerScales[decimals];
    // The whole part two digits at a time from the right, then the decimals.
    char digits[24];
    char* const digitsEnd = digits + sizeof digits;
    char* q = digitsEnd;
    while (whole >= 100) {
        const unsigned pair = static_cast<unsigned>(whole % 100);
        whole /= 100;
        *--q = static_cast<char>('0' + pair % 10);
        *--q = static_cast<char>('0' + pair / 10);
    }
    *--q = static_cast<char>('0' + whole % 10);
    if (whole >= 10) {
        *--q = static_cast<char>('0' + whole / 10);
    }
    while (q < digitsEnd) {
        *p++ = *q++; // a few bytes: cheaper than a call to memcpy
    }
    if (decimals > 0) {
        *p++ = '.';
        for (int i = decimals - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        p += decimals;
    }
    return p;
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
    return false;
}

GeodesyBatch::GeodesyBatch(GeodesyVerb verb, Writer write, std::ostream& err, bool writeEachLine)
    : verb(verb), writer(std::move(write)), err(err), writeEachLine(writeEachLine),
      answers(new char[kAnswerBlock + kAnswerRoom]) {}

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
        const char* eol = p;
        while (eol < end && *eol != '\n' && *eol != '\r') {
            ++eol;
        }
        if (eol == end) {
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
    const PointText p = lineBytes > kMaxLineBytes ? PointText{} : ReadPointLine(line);
    char* out = answers.get() + answerBytes;
    switch (p.kind) {
    case PointText::Kind::Point:
        out = PutAnswer(out, verb, p.latitude, p.longitude);
        break;
    case PointText::Kind::Blank:
        break;
    case PointText::Kind::Malformed:
    case PointText::Kind::LatitudeOutside:
    case PointText::Kind::LongitudeOutside:
        std::memcpy(out, "error", 5);
        out += 5;
        badLine = true;
        // One piece, so that an unbuffered stream writes it in one go.
        err << "line " + std::to_string(lineNumber) + ": " +
                   (p.kind == PointText::Kind::Malformed
                        ? "expected \"LAT LON\", got " + QuoteInput(line, lineBytes)
                        : OutsideMessage(p)) +
                   '\n';
        break;
    }
    *out++ = '\n';
    answerBytes = static_cast<std::size_t>(out - answers.get());
    if (writeEachLine || answerBytes >= kAnswerBlock) {
        Flush();
    }
}

void GeodesyBatch::Flush() {
    if (answerBytes > 0 && !writeFailed && !writer(answers.get(), answerBytes)) {
        writeFailed = true;
    }
    answerBytes = 0;
}

int RunGeodesyVerb(const std::string& verbName, const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err) {
    GeodesyVerb verb;
    if (!FindGeodesyVerb(verbName, verb)) {
        ReportUnknownVerb(verbName, err);
        return kUsageError;
    }
    if (!args.empty()) {
        std::string answer;
        const int status = AnswerArguments(verbName, verb, args, answer, err);
        if (status == 0 && !out.write(answer.data(), static_cast<std::streamsize>(answer.size()))) {
            err << verbName + ": cannot write the answer\n";
            return kIoError;
        }
        return status;
    }
    GeodesyBatch batch(
        verb,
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
    GeodesyVerb verb;
    if (!FindGeodesyVerb(verbName, verb)) {
        ReportUnknownVerb(verbName, err);
        return kUsageError;
    }
    if (!args.empty()) {
        std::string answer;
        const int status = AnswerArguments(verbName, verb, args, answer, err);
        if (status == 0 && !WriteAll(outFd, answer.data(), answer.size())) {
            err << verbName + ": cannot write the answer: " + std::strerror(errno) + '\n';
            return kIoError;
        }
        return status;
    }
    GeodesyBatch batch(
        verb,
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
