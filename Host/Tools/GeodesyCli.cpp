/*
 * Runs one geodesy verb from its argument list to its exit status, over C++ streams or over file
 * descriptors. Both entry points first call StartVerb, which finds the verb, reads its options,
 * starts the grids and, when numbers are left over, computes the single answer through
 * AnswerArguments. The VerbStart it returns decides what follows: an answer is written, a status
 * other than kReadInput ends the run, and otherwise a GeodesyBatch is fed blocks of input. Each
 * way out of the reading loop ends in Finish, which writes what is still buffered and gives the
 * exit status.
 */
#include "Host/Tools/GeodesyCli.hpp"

#include "Host/Tools/AnswerText.hpp"
#include "Host/Tools/AreaWarning.hpp"
#include "Host/Tools/DescriptorIo.hpp"
#include "Host/Tools/ExitStatus.hpp"
#include "Host/Tools/GeodesyArguments.hpp"
#include "Host/Tools/GeodesyBatch.hpp"
#include "Host/Tools/InputText.hpp"
#include "Host/Tools/LineFields.hpp"
#include "Host/Tools/NationalGridStep.hpp"
#include "Host/Tools/NumberReading.hpp"
#include "Host/Tools/PointText.hpp"
#include "Host/Tools/VerbComputation.hpp"

#include <cerrno>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <unistd.h>

namespace nordlint::host {

namespace {

// Input is read in blocks of this size.
constexpr std::size_t kInputBlock = std::size_t{1} << 20;

// Argument mode: the answer line for the two numbers, or an exit status and a message.
int AnswerArguments(const std::string& verbName, const GeodesyOptions& options,
                    const std::vector<std::string>& args, std::string& answer, std::ostream& err) {
    // These options describe how a line is laid out, so they are refused before the arguments are
    // even counted.
    if (options.csv || options.numbered) {
        err << verbName << ": " << cli::LinesOnlyOptions() << " are for lines on standard input\n";
        return cli::kUsageError;
    }
    const std::size_t wanted = ReadsHeight(options) ? 3 : 2;
    if (args.size() != wanted) {
        // The shape is used twice: without its first and last character for the arguments, and
        // whole for the lines of input.
        const std::string shape = cli::ExpectedShape(options);
        err << verbName << ": expected " << shape.substr(1, shape.size() - 2) << " (or no arguments and "
            << shape << " lines on standard input), got " << std::to_string(args.size())
            << (args.size() == 1 ? " argument" : " arguments") << '\n';
        return cli::kUsageError;
    }
    const cli::VerbRow& row = cli::RowOf(options.verb);
    // Each argument is read alone first, so that the message can name the one at fault. The
    // height, at index 2, is read as a Grid number even when the verb's coordinates are
    // geographic.
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        cli::Coordinate c;
        if (!cli::ReadCoordinate(arg, k < 2 ? row.input : cli::InputKind::Grid, c)) {
            err << verbName + ": expected a finite decimal number" +
                       (row.input == cli::InputKind::Geographic ? " or degrees, minutes and seconds" : "") +
                       ", got " + cli::QuoteInput(arg) + '\n';
            return cli::kUsageError;
        }
    }
    // Now the two coordinates are read together, because some rules hold only for the pair, such
    // as one decimal mark for both. The result also carries that mark, which the height must share
    // and the answer repeats.
    cli::PointText p = cli::ReadPoint(row.input, args[0], args[1]);
    if (p.kind == cli::PointText::Kind::Malformed) {
        err << verbName + ": expected " + cli::ExpectedShape(options) +
                   " with one decimal mark and the hemisphere letters in their places, got " +
                   cli::QuoteInput(args[0]) + " " + cli::QuoteInput(args[1]) + '\n';
        return cli::kUsageError;
    }
    if (p.kind != cli::PointText::Kind::Point) {
        err << verbName + ": " + cli::OutsideMessage(p) + '\n';
        return cli::kUsageError;
    }
    cli::AreaWarnings warnings(row.input);
    // The area is checked on geographic coordinates: here on the input, and for a verb with Grid
    // input further down on the answer, which exists only after the computation.
    if (row.input == cli::InputKind::Geographic) {
        warnings.Check(0, verbName, p.first, p.second, err);
    }
    double height = 0.0;
    // The space in front makes the argument look like the rest of a line after its coordinates,
    // with ' ' as the separator. Without a third argument the height stays 0.
    if (wanted == 3 && !cli::ReadHeight(" " + args[2], ' ', p.decimalMark, height)) {
        err << verbName + ": expected the height with the coordinates' decimal mark, got " +
                   cli::QuoteInput(args[2]) + '\n';
        return cli::kUsageError;
    }
    double a = 0.0, b = 0.0;
    unsigned char outside = 0;
    // Both branches compute a block of one point, passing the addresses of single variables where
    // the line mode passes arrays. A grid note or a datum warning goes to `err` and leaves the
    // exit status at 0.
    if (options.nationalGrids != nullptr) {
        cli::GridNote note = cli::GridNote::None;
        int helmert = 0;
        cli::ComputeWithGrids(options, &p.first, &p.second, &a, &b, nullptr, &note, &helmert, &outside, 1);
        if (note != cli::GridNote::None) {
            err << verbName + ": " + cli::GridNoteText(note, helmert) + '\n';
        }
    } else {
        row.compute(options, &p.first, &p.second, &height, &a, &b, &outside, 1);
    }
    if (outside != 0) {
        err << verbName + ": warning: " + cli::OutsideAreasMessage(outside) + '\n';
    }
    if (row.input == cli::InputKind::Grid) {
        warnings.Check(0, verbName, a, b, err);
    }
    // The text is sized to its upper bound first because PutNumbers writes through a bare pointer
    // and returns the end. The room has to include the line end added here; the second resize then
    // cuts the text to its real length.
    answer.resize(cli::AnswerRoom(options));
    char* end = cli::PutNumbers(answer.data(), options, ' ', p.decimalMark, a, b);
    *end++ = '\n';
    answer.resize(static_cast<std::size_t>(end - answer.data()));
    return 0;
}

// What both entry points do before they read any input: the verb, its options, and with the point
// given as arguments its answer line (not yet written). `status` is the exit status when the run
// ends there, kReadInput when the points come as lines of input.
constexpr int kReadInput = -1;
// A non-empty answer comes only with status 0, since AnswerArguments returns its errors before it
// touches the text. An empty answer with kReadInput means that lines are to be read.
struct VerbStart {
    int status = kReadInput;
    GeodesyOptions options;
    std::string answer;
};

// Each step of the chain runs only when the ones before it succeeded, so the conflict check sees
// the complete options and the grids are ready before a point is computed. With no numbers left,
// no branch is taken and the status stays kReadInput.
VerbStart StartVerb(const std::string& verbName, const std::vector<std::string>& args, std::ostream& err) {
    VerbStart start;
    GeodesyVerb verb;
    if (!FindGeodesyVerb(verbName, verb)) {
        err << "unknown geodesy verb " + cli::QuoteInput(verbName) + '\n';
        start.status = cli::kUsageError;
        return start;
    }
    std::vector<std::string> numbers;
    bool usage = false;
    if (!ReadGeodesyOptions(verbName, verb, args, start.options, numbers, err)) {
        start.status = cli::kUsageError;
    } else if (const std::string conflict = cli::OptionConflict(start.options); !conflict.empty()) {
        err << verbName + ": " + conflict + '\n';
        start.status = cli::kUsageError;
    } else if (std::string message; !cli::StartGrids(start.options, message, usage)) {
        err << verbName + ": " + message + '\n';
        start.status = usage ? cli::kUsageError : cli::kIoError;
    } else if (!numbers.empty()) {
        start.status = AnswerArguments(verbName, start.options, numbers, start.answer, err);
    }
    return start;
}

} // namespace

int RunGeodesyVerb(const std::string& verbName, const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err) {
    const VerbStart start = StartVerb(verbName, args, err);
    // Written before the status is looked at, so that a failed write turns the 0 of a computed
    // answer into kIoError.
    if (!start.answer.empty() &&
        !out.write(start.answer.data(), static_cast<std::streamsize>(start.answer.size()))) {
        err << verbName + ": cannot write the answer\n";
        return cli::kIoError;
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
    // The last read usually comes up short and sets the fail state, yet its bytes still count.
    // With 1.5 MiB of input the first pass feeds 1048576 bytes, the second 524288, and only then
    // does the loop end.
    while (in) {
        in.read(block.get(), static_cast<std::streamsize>(kInputBlock));
        const std::streamsize got = in.gcount();
        if (got > 0 && !batch.Feed(block.get(), static_cast<std::size_t>(got))) {
            break;
        }
    }
    // Only bad() tells a read error from the plain end of input, which sets the fail state too.
    if (in.bad()) {
        err << verbName + ": cannot read the input\n";
        return batch.Finish(false);
    }
    return batch.Finish();
}

int RunGeodesyVerbOnDescriptors(const std::string& verbName, const std::vector<std::string>& args, int inFd,
                                int outFd, std::ostream& err) {
    const VerbStart start = StartVerb(verbName, args, err);
    if (!start.answer.empty() && !cli::WriteAll(outFd, start.answer.data(), start.answer.size())) {
        err << verbName + ": cannot write the answer: " + std::strerror(errno) + '\n';
        return cli::kIoError;
    }
    if (start.status != kReadInput) {
        return start.status;
    }
    GeodesyBatch batch(
        start.options,
        [&](const char* data, std::size_t size) {
            if (cli::WriteAll(outFd, data, size)) {
                return true;
            }
            err << verbName + ": cannot write the answers: " + std::strerror(errno) + '\n';
            return false;
        },
        err, ::isatty(outFd) == 1);
    std::unique_ptr<char[]> block(new char[kInputBlock]);
    while (true) {
        // A read may bring fewer bytes than the block holds, as from a pipe. That does not end the
        // loop: only 0 is the end of input, and a negative count is an error.
        const long got = cli::ReadSome(inFd, block.get(), kInputBlock);
        if (got < 0) {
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
