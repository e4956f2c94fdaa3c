// The line mode of the geodesy verbs: input in pieces of any size cut into lines, each line read
// as a point or refused, points computed a block at a time, answers written in order in large
// blocks.
#pragma once

#include "Host/Tools/AreaWarning.hpp"
#include "Host/Tools/GeodesyVerbs.hpp"
#include "Host/Tools/LineFields.hpp"
#include "Host/Tools/NationalGridStep.hpp"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace nordlint::host {

// Fed the input in pieces of any size: a line may run over several pieces, and the answers do not
// depend on where the pieces end. Line ends are LF, CR LF or a lone CR.
class GeodesyBatch {
public:
    // A longer line cannot be a point worth reading; only its start is kept, for the message.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

    // Receives the answers in order; false when they could not be written (it says why on its own).
    using Writer = std::function<bool(const char* data, std::size_t size)>;

    // Answers are buffered and handed to `write` in large blocks, or after every line when
    // `writeEachLine`. Messages about bad lines go to `err`.
    GeodesyBatch(const GeodesyOptions& options, Writer write, std::ostream& err, bool writeEachLine);
    GeodesyBatch(GeodesyVerb verb, Writer write, std::ostream& err, bool writeEachLine);
    GeodesyBatch(const GeodesyBatch&) = delete;
    GeodesyBatch& operator=(const GeodesyBatch&) = delete;

    // Takes the next piece of input. False once writing has failed; the rest is then ignored.
    bool Feed(const char* data, std::size_t size);

    // Ends the input and writes what is buffered. A last line without a line end is answered when
    // `inputComplete`; after a read error it may be cut short and is dropped. Gives the exit status.
    int Finish(bool inputComplete = true);

private:
    // A line read and waiting for its block to be computed: where its texts lie in `texts`. A Point
    // entry without texts stands for `points` such lines in a row, from `line` on (most lines are
    // those: one entry for many keeps the per-line work small).
    struct Pending {
        enum class Kind { Point, Blank, Error, Verbatim }; // Verbatim: the line as it came, in `rest`
        Kind kind;
        char separator;     // between the answer's fields
        char decimalMark;   // of the answer's numbers
        std::size_t number; // offset of the point number in `texts`
        std::size_t numberLength;
        std::size_t rest; // offset of what follows the coordinates
        std::size_t restLength;
        long long line;
        std::size_t points = 1;
        bool inInput = false; // `number` and `rest` lie in the piece being fed (`input`), not in `texts`
    };

    void EndLine(std::string_view line, std::size_t lineBytes);
    void ReadLine(std::string_view line, std::size_t lineBytes);
    bool TakePlainPair(std::string_view line);
    bool TakePlainCsv(std::string_view line);
    bool TakePlainDms(std::string_view line);
    // `inInput`: the texts lie in the piece being fed and are not copied.
    void AddPoint(double a, double b, double height, char separator, char decimalMark,
                  std::string_view number, std::string_view rest, bool inInput);
    void AppendPartial(const char* data, std::size_t size);
    void ComputeBlock();
    void Flush();
    // `visit(point, line)` for each pending point in order: its index in the blocks and its line.
    template <typename Visit> void ForEachPendingPoint(Visit&& visit) const;
    void CheckArea(const double* latitude, const double* longitude);
    // A warning for each pending point in none of the datum transformations' areas, the first
    // kWarnedLines by line and the rest counted.
    void WarnOutsideTheDatumAreas();
    char* RoomFor(std::size_t bytes);

    GeodesyOptions options;
    const cli::VerbRow& row;
    std::size_t answerRoom; // for one answer line without its texts
    Writer writer;
    std::ostream& err;
    bool writeEachLine;
    std::vector<char> answers;
    std::size_t answerBytes = 0;
    std::vector<Pending> pending;
    std::vector<double> first, second;    // the pending points' coordinates, as read (kBlockLines each)
    std::vector<double> heights;          // and their heights, 0 unless read
    std::size_t points = 0;               // how many of them are pending
    std::vector<double> resultA, resultB; // and their answers
    std::vector<cli::GridNote> notes;     // with --grids, each point's
    std::vector<int> helmert;
    long long notedLines = 0;           // lines with a note of the grid step so far
    std::vector<unsigned char> outside; // and the datum's notes on them
    long long outsideLines = 0;         // lines with a point outside the datum's areas so far
    std::string texts;
    const char* input = nullptr;    // the piece being fed
    bool lineInInput = false;       // the line being read lies in it
    bool pendingInInput = false;    // a pending line's texts lie in it
    cli::FieldStore fieldStores[2]; // one for each separator a line is tried with
    std::string partial;            // the start of a line that has not ended yet, cut at the line limit
    std::size_t partialBytes = 0;   // its whole length so far
    bool afterCr = false;           // the last piece ended with CR: a LF right after belongs to it
    long long lineNumber = 0;
    bool contentSeen = false; // a line other than blanks and comments has come
    bool badLine = false;
    bool readsHeight;
    cli::AreaWarnings areaWarnings;
    bool writeFailed = false;
};

} // namespace nordlint::host
