#include "Host/Tools/GeodesyBatch.hpp"

#include "Host/System/NumberText.hpp"
#include "Host/Tools/AnswerText.hpp"
#include "Host/Tools/ExitStatus.hpp"
#include "Host/Tools/InputText.hpp"
#include "Host/Tools/LineFields.hpp"
#include "Host/Tools/NumberReading.hpp"
#include "Host/Tools/PointText.hpp"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace nordlint::host {

namespace {

// Answers are handed on once about this much has gathered: one system call per block, not per line.
constexpr std::size_t kAnswerBlock = std::size_t{1} << 18;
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
      writer(std::move(write)), err(err), writeEachLine(writeEachLine) {
    answers.resize(2 * kAnswerBlock);
    pending.reserve(kBlockLines);
    first.reserve(kBlockLines);
    second.reserve(kBlockLines);
    resultA.resize(kBlockLines);
    resultB.resize(kBlockLines);
    if (options.nationalGrids != nullptr) {
        notes.resize(kBlockLines);
        helmert.resize(kBlockLines);
    }
    heights.reserve(kBlockLines);
}

GeodesyBatch::GeodesyBatch(GeodesyVerb verb, Writer write, std::ostream& err, bool writeEachLine)
    : GeodesyBatch(OptionsOf(verb), std::move(write), err, writeEachLine) {}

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
        return cli::kIoError;
    }
    return badLine ? cli::kUsageError : 0;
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
        if (cli::ReadPlainPair(line, a, b, restAt) && cli::InRange(row.input, a, b)) {
            std::string_view rest = line.substr(restAt);
            while (!rest.empty() && cli::IsBlank(rest.back())) {
                rest.remove_suffix(1);
            }
            QueuePoint(Pending{Pending::Kind::Point, ' ', 0, 0, 0, 0}, a, b, {}, rest, line, lineBytes);
            return;
        }
    }
    LineFields fields;
    if (lineBytes <= kMaxLineBytes) {
        fields = cli::SplitLine(line, options);
    }
    PointText point;
    if (fields.kind == LineFields::Kind::Fields) {
        point = cli::ReadPoint(row.input, fields.first, fields.second);
    }
    if (fields.kind == LineFields::Kind::Fields && point.kind == PointText::Kind::Point) {
        QueuePoint(Pending{Pending::Kind::Point, fields.separator, 0, 0, 0, 0}, point.first, point.second,
                   fields.number, fields.rest, line, lineBytes);
        return;
    }
    Pending entry{Pending::Kind::Point, fields.separator, texts.size(), fields.number.size(), 0, 0};
    entry.line = lineNumber;
    if (fields.kind == LineFields::Kind::Blank) {
        entry.kind = Pending::Kind::Blank;
    } else if (fields.kind == LineFields::Kind::Malformed || point.kind != PointText::Kind::Point) {
        entry.kind = Pending::Kind::Error;
        badLine = true;
        // One piece, so that an unbuffered stream writes it in one go.
        err << "line " + std::to_string(lineNumber) + ": " +
                   (point.kind == PointText::Kind::Malformed ? "expected " + cli::ExpectedShape(options) +
                                                                   ", got " + cli::QuoteInput(line, lineBytes)
                                                             : cli::OutsideMessage(point)) +
                   '\n';
    }
    pending.push_back(entry);
    if (writeEachLine || pending.size() >= kBlockLines) {
        ComputeBlock();
    }
}

bool GeodesyBatch::QueuePoint(Pending entry, double a, double b, std::string_view number,
                              std::string_view rest, std::string_view line, std::size_t lineBytes) {
    entry.line = lineNumber;
    if (options.heights) {
        double height = 0.0;
        std::string_view after;
        if (!cli::SplitHeight(rest, options, entry.separator, height, after)) {
            entry.kind = Pending::Kind::Error;
            badLine = true;
            err << "line " + std::to_string(lineNumber) + ": expected " + cli::ExpectedShape(options) +
                       " (a height after the coordinates), got " + cli::QuoteInput(line, lineBytes) + '\n';
            pending.push_back(entry);
            if (writeEachLine || pending.size() >= kBlockLines) {
                ComputeBlock();
            }
            return false;
        }
        heights.push_back(height);
        rest = after;
    }
    entry.number = texts.size();
    entry.numberLength = number.size();
    if (!number.empty()) {
        texts.append(number.data(), number.size());
    }
    entry.rest = texts.size();
    entry.restLength = rest.size();
    if (!rest.empty()) {
        texts.append(rest.data(), rest.size());
    }
    first.push_back(a);
    second.push_back(b);
    pending.push_back(entry);
    if (writeEachLine || pending.size() >= kBlockLines) {
        ComputeBlock();
    }
    return true;
}

char* GeodesyBatch::RoomFor(std::size_t bytes) {
    if (answerBytes + bytes > answers.size()) {
        answers.resize(std::max(answers.size() * 2, answerBytes + bytes));
    }
    return answers.data() + answerBytes;
}

void GeodesyBatch::ComputeBlock() {
    const std::size_t points = first.size();
    if (options.nationalGrids != nullptr) {
        cli::ComputeWithGrids(options, first.data(), second.data(), resultA.data(), resultB.data(),
                              options.heights ? heights.data() : nullptr, notes.data(), helmert.data(),
                              points);
        std::size_t k = 0;
        for (const Pending& entry : pending) {
            if (entry.kind != Pending::Kind::Point) {
                continue;
            }
            if (notes[k] != cli::GridNote::None) {
                err << "line " + std::to_string(entry.line) + ": " + cli::GridNoteText(notes[k], helmert[k]) +
                           '\n';
            }
            ++k;
        }
    } else {
        row.compute(options, first.data(), second.data(), resultA.data(), resultB.data(), points);
    }
    std::size_t next = 0;
    for (const Pending& entry : pending) {
        char* out = RoomFor(answerRoom + entry.numberLength + entry.restLength);
        switch (entry.kind) {
        case Pending::Kind::Point:
            if (entry.numberLength > 0) {
                std::memcpy(out, texts.data() + entry.number, entry.numberLength);
                out += entry.numberLength;
                *out++ = entry.separator;
            }
            out = cli::PutNumbers(out, options, entry.separator, resultA[next], resultB[next]);
            if (options.heights) {
                *out++ = entry.separator;
                out = WriteFixed(out, heights[next], cli::kHeightDecimals);
            }
            ++next;
            if (entry.restLength > 0) {
                std::memcpy(out, texts.data() + entry.rest, entry.restLength);
                out += entry.restLength;
            }
            break;
        case Pending::Kind::Blank:
            break;
        case Pending::Kind::Error:
            std::memcpy(out, cli::kErrorAnswer, sizeof cli::kErrorAnswer - 1);
            out += sizeof cli::kErrorAnswer - 1;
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
    heights.clear();
    texts.clear();
}

void GeodesyBatch::Flush() {
    if (answerBytes > 0 && !writeFailed && !writer(answers.data(), answerBytes)) {
        writeFailed = true;
    }
    answerBytes = 0;
}

} // namespace nordlint::host
