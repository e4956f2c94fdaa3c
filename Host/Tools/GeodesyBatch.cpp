/*
 * Turns input fed in pieces of any size into answer lines, in input order, computing points a
 * block at a time. Feed cuts the pieces into lines; EndLine tries the shortcuts for usual lines
 * and leaves the others to ReadLine. Each line becomes part of a `pending` entry, with its
 * coordinates in the parallel arrays `first`, `second` and `heights`. ComputeBlock computes those
 * arrays, writes the entries' answers and empties the block, while Flush passes the text to the
 * writer. Call Feed as often as needed, then Finish once for the last line, the rest of the
 * answers and the exit status.
 */
#include "Host/Tools/GeodesyBatch.hpp"

#include "Host/Tools/AngleText.hpp"
#include "Host/Tools/VerbComputation.hpp"

#include "Host/Tools/AnswerText.hpp"
#include "Host/Tools/ExitStatus.hpp"
#include "Host/Tools/InputText.hpp"
#include "Host/Tools/LineEnds.hpp"
#include "Host/Tools/LineFields.hpp"
#include "Host/Tools/NumberReading.hpp"
#include "Host/Tools/PointText.hpp"
#include "Host/Tools/VerbComputation.hpp"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace nordlint::host {

namespace {

// Answers are handed on once about this much has gathered: one system call per block, not per line.
constexpr std::size_t kAnswerBlock = std::size_t{1} << 18;
// Lines warned of one by one, for a point outside the datum's areas; the rest are counted.
constexpr long long kWarnedLines = 10;
// Points are computed in blocks of this many lines.
constexpr std::size_t kBlockLines = 1024;

GeodesyOptions OptionsOf(GeodesyVerb verb) {
    GeodesyOptions options;
    options.verb = verb;
    return options;
}

} // namespace

using cli::LineFields;
using cli::PointText;

GeodesyBatch::GeodesyBatch(const GeodesyOptions& options, Writer write, std::ostream& err, bool writeEachLine)
    : options(options), row(cli::RowOf(options.verb)), answerRoom(cli::AnswerRoom(options)),
      writer(std::move(write)), err(err), writeEachLine(writeEachLine), readsHeight(ReadsHeight(options)),
      areaWarnings(row.input) {
    answers.resize(2 * kAnswerBlock);
    pending.reserve(kBlockLines);
    // The arrays have a fixed size and AddPoint stores without a check. That holds because a line
    // adds at most one point and EndLine computes the block as soon as it has kBlockLines of them.
    first.resize(kBlockLines);
    second.resize(kBlockLines);
    heights.resize(kBlockLines);
    resultA.resize(kBlockLines);
    resultB.resize(kBlockLines);
    // Just ComputeWithGrids fills these two, so they stay empty without national grids.
    if (options.nationalGrids != nullptr) {
        notes.resize(kBlockLines);
        helmert.resize(kBlockLines);
    }
    outside.resize(kBlockLines);
}

GeodesyBatch::GeodesyBatch(GeodesyVerb verb, Writer write, std::ostream& err, bool writeEachLine)
    : GeodesyBatch(OptionsOf(verb), std::move(write), err, writeEachLine) {}

// Lines that lie whole in the piece are read in place; a line cut by the end of a piece gathers in
// `partial` until its end arrives. False once the writer has failed, after which no further lines
// are read.
bool GeodesyBatch::Feed(const char* data, std::size_t size) {
    const char* p = data;
    const char* const end = data + size;
    input = data;
    // A CR that ended the previous piece has already ended its line. With "a\r" and then "\nb",
    // the LF is skipped here, or it would count as an empty line and shift the line numbers.
    if (afterCr && p < end) {
        afterCr = false;
        if (*p == '\n') {
            ++p; // the second half of a CR LF
        }
    }
    cli::LineEnds lineEnds(p, static_cast<std::size_t>(end - p));
    while (p < end && !writeFailed) {
        const char* const eol = lineEnds.Next(p);
        if (eol == nullptr) {
            AppendPartial(p, static_cast<std::size_t>(end - p));
            break;
        }
        // `partialBytes` tells whether a line has been begun in an earlier piece. If not, the line
        // is read where it lies, and `lineInInput` lets its texts be kept as offsets into the
        // piece.
        if (partialBytes == 0) {
            lineInInput = true;
            EndLine(std::string_view(p, static_cast<std::size_t>(eol - p)),
                    static_cast<std::size_t>(eol - p));
        } else {
            // The piece holds just the tail of this line. It is joined to the kept part and read
            // from `partial`, which is cleared right after, so its texts must be copied.
            AppendPartial(p, static_cast<std::size_t>(eol - p));
            lineInInput = false;
            EndLine(partial, partialBytes);
            partial.clear();
            partialBytes = 0;
        }
        p = eol + 1;
        if (*eol == '\r') {
            // With the CR as the last byte, whether an LF follows shows only in the next piece.
            if (p == end) {
                afterCr = true;
            } else if (*p == '\n') {
                ++p;
            }
        }
    }
    if (pendingInInput) {
        // The caller may reuse the piece: the texts of lines still pending move to `texts`. (The
        // block is not computed early, which would put its warnings before later lines' errors.)
        for (Pending& entry : pending) {
            if (entry.inInput) {
                // Both offsets are taken before their append, when the end of `texts` is where the
                // copy will start. From here on the entry's offsets count from `texts` and no
                // longer from the piece, as `inInput` records.
                const std::size_t number = texts.size();
                texts.append(input + entry.number, entry.numberLength);
                const std::size_t rest = texts.size();
                texts.append(input + entry.rest, entry.restLength);
                entry.number = number;
                entry.rest = rest;
                entry.inInput = false;
            }
        }
        pendingInInput = false;
    }
    return !writeFailed;
}

// Ends the run: a last line without a line end is still read if the input came to its proper end,
// but dropped after a read error. The summaries come after ComputeBlock because the last block may
// still add to their counts. An I/O failure outranks a bad line in the status.
int GeodesyBatch::Finish(bool inputComplete) {
    // Whatever is left lies in `partial`, not in a piece, so its texts have to be copied.
    lineInInput = false;
    if (inputComplete && partialBytes > 0 && !writeFailed) {
        EndLine(partial, partialBytes);
    }
    partial.clear();
    partialBytes = 0;
    ComputeBlock();
    Flush();
    areaWarnings.Summarise(err);
    if (notedLines > kWarnedLines) {
        err << "note: " + std::to_string(notedLines - kWarnedLines) +
                   " more lines off the national grids or their quasigeoids\n";
    }
    if (outsideLines > kWarnedLines) {
        err << "warning: " + std::to_string(outsideLines - kWarnedLines) +
                   " more lines with a point outside the transformations' areas of use\n";
    }
    if (writeFailed || !inputComplete) {
        return cli::kIoError;
    }
    return badLine ? cli::kUsageError : 0;
}

// Counts all the line's bytes but keeps at most kMaxLineBytes of them, so an endless line cannot
// fill the memory and is still known to be too long by its count.
void GeodesyBatch::AppendPartial(const char* data, std::size_t size) {
    partialBytes += size;
    if (partial.size() < kMaxLineBytes) {
        partial.append(data, std::min(size, kMaxLineBytes - partial.size()));
    }
}

// Adds a point to the block. Consecutive lines without texts share one entry, so a plain list of
// coordinates needs few entries; `points` in the entry says how many places of the arrays belong
// to it. `number` and `rest` must point into the current piece when `inInput` is true.
inline void GeodesyBatch::AddPoint(double a, double b, double height, char separator, char decimalMark,
                                   std::string_view number, std::string_view rest, bool inInput) {
    while (!rest.empty() && cli::IsBlank(rest.back())) {
        rest.remove_suffix(1); // blanks at the end of the line are no text to pass on
    }
    if (options.heights) {
        rest = cli::AfterHeight(rest, separator); // the converted height takes its place
    }
    if (number.empty() && rest.empty() && !pending.empty()) {
        Pending& last = pending.back();
        if (last.kind == Pending::Kind::Point && last.numberLength == 0 && last.restLength == 0 &&
            last.separator == separator && last.decimalMark == decimalMark &&
            last.line + static_cast<long long>(last.points) == lineNumber) {
            ++last.points;
            first[points] = a;
            second[points] = b;
            heights[points] = height;
            ++points;
            return;
        }
    }
    // Built where it stays: a copy of an entry put together field by field on the stack is read back
    // in wider pieces than it was written, which stalls the line loop.
    Pending& entry = pending.emplace_back();
    entry.kind = Pending::Kind::Point;
    entry.separator = separator;
    entry.decimalMark = decimalMark;
    entry.numberLength = number.size();
    entry.restLength = rest.size();
    entry.line = lineNumber;
    entry.points = 1;
    entry.inInput = inInput;
    if (inInput) {
        // Where they lie in the piece being fed; copied only if still pending when Feed ends.
        entry.number = number.empty() ? 0 : static_cast<std::size_t>(number.data() - input);
        entry.rest = rest.empty() ? 0 : static_cast<std::size_t>(rest.data() - input);
        pendingInInput = true;
    } else {
        // Offsets hold when `texts` grows and moves its storage; pointers would not.
        entry.number = texts.size();
        if (!number.empty()) {
            texts.append(number.data(), number.size());
        }
        entry.rest = texts.size();
        if (!rest.empty()) {
            texts.append(rest.data(), rest.size());
        }
    }
    first[points] = a;
    second[points] = b;
    heights[points] = height;
    ++points;
}

// The usual line, "LAT LON" and what follows, read as it is scanned; false for any other, which
// ReadLine then reads the same way.
inline bool GeodesyBatch::TakePlainPair(std::string_view line) {
    double a = 0.0, b = 0.0, height = 0.0;
    std::size_t restAt = 0;
    char decimalMark = '.';
    // Nothing is added until each check has passed, so after a false ReadLine can read the same
    // line without a trace of this try. The other two shortcuts keep to this as well.
    if (!cli::ReadPlainPair(line, a, b, restAt, decimalMark) || !cli::InRange(row.input, a, b) ||
        (readsHeight && !cli::ReadHeight(std::string_view(line.data() + restAt, line.size() - restAt), ' ',
                                         decimalMark, height))) {
        return false;
    }
    AddPoint(a, b, height, ' ', decimalMark, {}, std::string_view(line.data() + restAt, line.size() - restAt),
             lineInInput);
    return true;
}

// Degrees, minutes and seconds as most lists have them, "50°04'31.8"N 14°26'16.08"E" and what follows,
// read as ScanAngle reads them; false for any other line, which ReadLine then reads the same way.
[[gnu::noinline]] bool GeodesyBatch::TakePlainDms(std::string_view line) {
    if (row.input != cli::InputKind::Geographic) {
        return false;
    }
    const char* p = line.data();
    const char* const end = p + line.size();
    cli::AngleText angles[2];
    for (cli::AngleText& angle : angles) {
        while (p < end && cli::IsBlank(*p)) {
            ++p;
        }
        // Gives the place behind the hemisphere letter, where the search for the second angle goes
        // on.
        p = cli::ScanCompactDms(p, end, angle);
        if (p == nullptr) {
            return false;
        }
    }
    const char latitudeLetter = angles[0].hemisphere, longitudeLetter = angles[1].hemisphere;
    // Just latitude before longitude is taken here, with the same decimal mark in both if both
    // have a fraction.
    if (!(latitudeLetter == 'N' || latitudeLetter == 'S') ||
        !(longitudeLetter == 'E' || longitudeLetter == 'W') ||
        (angles[0].decimalMark != 0 && angles[1].decimalMark != 0 &&
         angles[0].decimalMark != angles[1].decimalMark)) {
        return false;
    }
    // The angle comes without a sign and the letter gives it: 50°04'31.8"S is 50 + 4/60 +
    // 31.8/3600 = 50.0755 and becomes -50.0755.
    const double a = latitudeLetter == 'S' ? -angles[0].degrees : angles[0].degrees;
    const double b = longitudeLetter == 'W' ? -angles[1].degrees : angles[1].degrees;
    // An angle in whole seconds has no mark, so the other one decides; with a fraction in neither,
    // the answer gets a point.
    const char decimalMark = angles[0].decimalMark == ',' || angles[1].decimalMark == ',' ? ',' : '.';
    const std::string_view rest = line.substr(static_cast<std::size_t>(p - line.data()));
    double height = 0.0;
    if (!cli::InRange(row.input, a, b) || (readsHeight && !cli::ReadHeight(rest, ' ', decimalMark, height))) {
        return false;
    }
    AddPoint(a, b, height, ' ', decimalMark, {}, rest, lineInInput);
    return true;
}

// The usual line of a spreadsheet's export once past its first line, [NUMBER;]A;B[;...] without
// quotes, separated by ';' when the line has one (its decimal marks points or commas), otherwise by
// ','; false for any other line, which ReadLine then reads the same way.
[[gnu::noinline]] bool GeodesyBatch::TakePlainCsv(std::string_view line) {
    // The first line with content may be a header, which ReadLine has to judge, and quotes need
    // the full splitting into fields.
    if (!contentSeen || line.find('"') != std::string_view::npos) {
        return false;
    }
    const std::size_t semicolon = line.find(';');
    const char separator = semicolon != std::string_view::npos ? ';' : ',';
    std::size_t at = 0;
    std::string_view number;
    if (options.numbered) {
        at = separator == ';' ? semicolon : line.find(',');
        number = cli::TrimBlanks(line.substr(0, at));
        // Without a separator `at` is npos, and substr above gave the whole line; this test must
        // come before `at` is stepped on. A '#' in front may start a comment, which is for
        // ReadLine to tell.
        if (at == std::string_view::npos || number.empty() || number.front() == '#') {
            return false;
        }
        ++at;
    }
    const char* p = line.data() + at;
    const char* const end = line.data() + line.size();
    double values[2];
    char marks[2];
    for (int k = 0; k < 2; ++k) {
        while (p < end && cli::IsBlank(*p)) {
            ++p;
        }
        p = cli::ScanPlainDecimal(p, end, values[k], marks[k]);
        // In a line separated by commas, a comma read as a decimal mark might as well be the
        // separator, so the shortcut does not decide.
        if (p == nullptr || (separator == ',' && marks[k] == ',')) {
            return false;
        }
        while (p < end && cli::IsBlank(*p)) {
            ++p;
        }
        if (p < end && *p != separator) {
            return false;
        }
        // The separator after the first value is stepped over, but the one after the second stays
        // in the rest. "7;50.1;14.4;tower" with --numbered gives number "7" and rest ";tower",
        // which can follow the answer as it stands.
        if (k == 0) {
            if (p == end) {
                return false;
            }
            ++p;
        }
    }
    // A value without a fraction goes with either mark, but a point in one and a comma in the
    // other are left to ReadLine.
    if (marks[0] != 0 && marks[1] != 0 && marks[0] != marks[1]) {
        return false;
    }
    const char decimalMark = marks[0] == ',' || marks[1] == ',' ? ',' : '.';
    const std::string_view rest = line.substr(static_cast<std::size_t>(p - line.data()));
    double height = 0.0;
    if (!cli::InRange(row.input, values[0], values[1]) ||
        (readsHeight && !cli::ReadHeight(rest, separator, decimalMark, height))) {
        return false;
    }
    AddPoint(values[0], values[1], height, separator, decimalMark, number, rest, lineInInput);
    return true;
}

// Reads one line, without its line end, and computes the block when it is full. `lineBytes` is the
// line's true length, which exceeds line.size() when AppendPartial has cut it.
void GeodesyBatch::EndLine(std::string_view line, std::size_t lineBytes) {
    ++lineNumber;
    // A spreadsheet's UTF-8 export starts with a byte order mark: no part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (lineNumber == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        line.remove_prefix(kByteOrderMark.size());
        // Both lengths shrink together, so the mark does not count towards kMaxLineBytes.
        lineBytes -= kByteOrderMark.size();
    }
    // The shortcuts first; the general reading takes what they do not.
    bool plain = false;
    // A longer line may have been cut, and reading its beginning could pass for a valid point.
    // Numbered lines without --csv have no shortcut.
    if (lineBytes <= kMaxLineBytes) {
        plain = options.csv ? TakePlainCsv(line)
                            : !options.numbered && (TakePlainPair(line) || TakePlainDms(line));
    }
    if (!plain) {
        ReadLine(line, lineBytes);
    }
    // Textless points share an entry, so `points` may fill up long before `pending`, while blank,
    // copied and bad lines fill `pending` without adding points. Either limit ends the block.
    if (writeEachLine || points >= kBlockLines || pending.size() >= kBlockLines) {
        ComputeBlock();
    }
}

// Every line the shortcuts do not take.
[[gnu::noinline]] void GeodesyBatch::ReadLine(std::string_view line, std::size_t lineBytes) {
    // A line over kMaxLineBytes is not split or read: these two keep their defaults, and the
    // branches below go by them.
    LineFields fields;
    PointText point;
    if (lineBytes <= kMaxLineBytes) {
        // Comments and blank lines leave `contentSeen` as it is, so a CSV header is still
        // recognised after them.
        const bool header = options.csv && !contentSeen && !cli::TrimBlanks(line).empty() &&
                            !cli::IsComment(line) && cli::IsHeaderRow(line);
        if (header || cli::IsComment(line)) {
            contentSeen = contentSeen || header;
            pending.push_back(
                {Pending::Kind::Verbatim, ' ', '.', 0, 0, texts.size(), line.size(), lineNumber});
            texts.append(line.data(), line.size());
            return;
        }
        if (!options.csv) {
            fields = cli::SplitLine(line, options, ' ', fieldStores[0]);
        } else if (const std::string separators = cli::CsvSeparators(line); separators.empty()) {
            fields.kind =
                cli::TrimBlanks(line).empty() ? LineFields::Kind::Blank : LineFields::Kind::Malformed;
        } else {
            // The first separator whose fields give a point; a line with none is refused as it
            // reads with the first.
            for (std::size_t k = 0; k < separators.size(); ++k) {
                // Each separator has a store of its own, so a later try does not overwrite the
                // fields kept from the first.
                LineFields tried = cli::SplitLine(line, options, separators[k], fieldStores[k]);
                PointText read;
                if (tried.kind == LineFields::Kind::Fields) {
                    read = cli::ReadPoint(row.input, tried.first, tried.second);
                }
                if (k == 0 || read.kind == PointText::Kind::Point) {
                    fields = tried;
                    point = read;
                }
                if (read.kind == PointText::Kind::Point) {
                    break;
                }
            }
        }
        if (fields.kind == LineFields::Kind::Fields && !options.csv) {
            point = cli::ReadPoint(row.input, fields.first, fields.second);
        }
    }
    // A malformed line counts as content too, so a header is not looked for after it.
    if (fields.kind != LineFields::Kind::Blank) {
        contentSeen = true;
    }
    double height = 0.0;
    // A point whose height cannot be read is refused as a whole, with the same message as a bad
    // coordinate.
    if (point.kind == PointText::Kind::Point && readsHeight &&
        !cli::ReadHeight(fields.rest, fields.separator, point.decimalMark, height)) {
        point.kind = PointText::Kind::Malformed;
    }
    if (fields.kind == LineFields::Kind::Blank) {
        pending.push_back({Pending::Kind::Blank, ' ', '.', 0, 0, 0, 0, lineNumber});
    } else if (fields.kind == LineFields::Kind::Malformed || point.kind != PointText::Kind::Point) {
        pending.push_back({Pending::Kind::Error, ' ', '.', 0, 0, 0, 0, lineNumber});
        // The line is answered with "error" and reading goes on; Finish turns this into
        // kUsageError.
        badLine = true;
        // One piece, so that an unbuffered stream writes it in one go.
        err << "line " + std::to_string(lineNumber) + ": " +
                   (point.kind == PointText::Kind::Malformed ? "expected " + cli::ExpectedShape(options) +
                                                                   ", got " + cli::QuoteInput(line, lineBytes)
                                                             : cli::OutsideMessage(point)) +
                   '\n';
    } else {
        AddPoint(point.first, point.second, height, fields.separator, point.decimalMark, fields.number,
                 fields.rest, false); // the fields may lie in their stores
    }
}

template <typename Visit> void GeodesyBatch::ForEachPendingPoint(Visit&& visit) const {
    std::size_t next = 0;
    for (const Pending& entry : pending) {
        if (entry.kind == Pending::Kind::Point) {
            for (std::size_t k = 0; k < entry.points; ++k, ++next) {
                visit(next, entry.line + static_cast<long long>(k));
            }
        }
    }
}

// Room for `bytes` more behind the answers gathered so far. Growing may move the buffer, so a
// pointer from an earlier call must not be used after this one; doubling keeps such moves rare.
char* GeodesyBatch::RoomFor(std::size_t bytes) {
    if (answerBytes + bytes > answers.size()) {
        answers.resize(std::max(answers.size() * 2, answerBytes + bytes));
    }
    return answers.data() + answerBytes;
}

// Computes and answers all pending lines, then empties the block. Points given as latitude and
// longitude are checked against the area before the computation, grid points after it, when their
// latitude and longitude are known. The warnings go out before the block's answers are written.
void GeodesyBatch::ComputeBlock() {
    if (row.input == cli::InputKind::Geographic) {
        CheckArea(first.data(), second.data());
    }
    if (options.nationalGrids != nullptr) {
        cli::ComputeWithGrids(options, first.data(), second.data(), resultA.data(), resultB.data(),
                              options.heights ? heights.data() : nullptr, notes.data(), helmert.data(),
                              outside.data(), points);
        ForEachPendingPoint([&](std::size_t k, long long line) {
            // The count rises just for lines with a note, and goes on beyond kWarnedLines so that
            // Finish can say how many more there were.
            if (notes[k] != cli::GridNote::None && ++notedLines <= kWarnedLines) {
                err << "line " + std::to_string(line) + ": " + cli::GridNoteText(notes[k], helmert[k]) + '\n';
            }
        });
    } else {
        row.compute(options, first.data(), second.data(), heights.data(), resultA.data(), resultB.data(),
                    outside.data(), points);
    }
    if (row.input == cli::InputKind::Grid) {
        CheckArea(resultA.data(), resultB.data());
    }
    WarnOutsideTheDatumAreas();
    std::size_t next = 0;
    for (const Pending& entry : pending) {
        // Asked for once per entry with the most it can take: a full answer line for each point,
        // plus both texts. The pointer then stays good for the whole entry.
        char* out = RoomFor(answerRoom * entry.points + entry.numberLength + entry.restLength);
        switch (entry.kind) {
        case Pending::Kind::Point: {
            // The offsets count from the piece while Feed is still reading it, and from `texts`
            // once they were copied.
            const char* const textsBase = entry.inInput ? input : texts.data();
            if (entry.numberLength > 0) {
                std::memcpy(out, textsBase + entry.number, entry.numberLength);
                out += entry.numberLength;
                *out++ = entry.separator;
            }
            // A row of lines without texts ends each but its last here; the last ends below.
            const std::size_t rowStart = next;
            for (; next < rowStart + entry.points; ++next) {
                if (next != rowStart) {
                    *out++ = '\n';
                }
                out = cli::PutNumbers(out, row, options, entry.separator, entry.decimalMark, resultA[next],
                                      resultB[next]);
                if (options.heights) {
                    out = cli::PutHeight(out, entry.separator, entry.decimalMark, heights[next]);
                }
            }
            if (entry.restLength > 0) {
                std::memcpy(out, textsBase + entry.rest, entry.restLength);
                out += entry.restLength;
            }
            break;
        }
        case Pending::Kind::Blank:
            break;
        case Pending::Kind::Verbatim:
            std::memcpy(out, texts.data() + entry.rest, entry.restLength);
            out += entry.restLength;
            break;
        case Pending::Kind::Error:
            // The size less one leaves out the string's closing zero byte.
            std::memcpy(out, cli::kErrorAnswer, sizeof cli::kErrorAnswer - 1);
            out += sizeof cli::kErrorAnswer - 1;
            break;
        }
        *out++ = '\n';
        // Recorded before Flush or the next RoomFor, which both go by this count.
        answerBytes = static_cast<std::size_t>(out - answers.data());
        if (writeEachLine || answerBytes >= kAnswerBlock) {
            Flush();
        }
    }
    // Entries refer to `texts` and to places in the arrays, so all are reset together, after the
    // last entry is written. Clearing `pendingInInput` spares Feed from copying texts that were
    // already answered.
    pending.clear();
    points = 0;
    pendingInInput = false;
    texts.clear();
}

// Warns of the block's points far outside the area; the arrays must hold `points` values in the
// order of the pending lines.
void GeodesyBatch::CheckArea(const double* latitude, const double* longitude) {
    // Nearly every block has no such point: one pass without branches, which the compiler runs a
    // few points a step, tells whether one needs looking for by line.
    bool any = false;
    for (std::size_t k = 0; k < points; ++k) {
        any |= cli::FarOutsideArea(latitude[k], longitude[k]);
    }
    if (!any) {
        return;
    }
    ForEachPendingPoint([&](std::size_t k, long long line) {
        if (cli::FarOutsideArea(latitude[k], longitude[k])) {
            // The prefix is empty because lines count from 1, and Check uses it just for points
            // without a line.
            areaWarnings.Check(line, {}, latitude[k], longitude[k], err);
        }
    });
}

void GeodesyBatch::WarnOutsideTheDatumAreas() {
    // The bits of all points are joined, so zero means that none is outside and the walk by line
    // can be skipped.
    unsigned char any = 0;
    for (std::size_t k = 0; k < points; ++k) {
        any |= outside[k];
    }
    if (any == 0) {
        return;
    }
    ForEachPendingPoint([&](std::size_t k, long long line) {
        // The test for zero comes first, so the count takes in just the lines that are outside;
        // those beyond kWarnedLines are left for Finish to sum up.
        if (outside[k] != 0 && ++outsideLines <= kWarnedLines) {
            err << "line " + std::to_string(line) + ": warning: " + cli::OutsideAreasMessage(outside[k]) +
                       '\n';
        }
    });
}

// Hands the gathered answers to the writer. After a failure the writer is not called again and
// further answers are dropped, yet the count is still reset so that the buffer does not keep
// growing.
void GeodesyBatch::Flush() {
    if (answerBytes > 0 && !writeFailed && !writer(answers.data(), answerBytes)) {
        writeFailed = true;
    }
    answerBytes = 0;
}

} // namespace nordlint::host
