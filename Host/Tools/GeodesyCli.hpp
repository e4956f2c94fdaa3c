#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nordlint::host {

// The host program's geodesy verbs: "convergence" and "krovak" take a latitude and longitude in
// degrees on the Bessel ellipsoid of S-JTSK (EPSG:4156), "krovak-inverse" takes S-JTSK grid
// coordinates. Options come first:
//   --from etrs89   (convergence, krovak) the input is ETRS89 (as GNSS gives it), turned into
//                   S-JTSK first by EPSG transformation 4827; without it, ETRS89 input lands 80-175 m
//                   off
//   --to etrs89     (krovak-inverse) the answer is ETRS89, by the same transformation
//   --yx            grid coordinates as positive Y X (westing, southing) instead of EAST NORTH
//                   (-Y -X, EPSG:5514)
//   --numbered      (lines) each line starts with a point number, kept in front of the answer
//   --csv           (lines) fields are separated by ',' or ';', whichever the line has first, and
//                   the answer uses it too
// With two arguments one answer is printed; without them every line of the input is a point and
// gets one answer line, in order. What follows a point's coordinates on its line (a height, a code)
// follows its answer unchanged. A blank line stays blank; a line whose coordinates are not numbers,
// or whose latitude lies beyond ±90 or longitude beyond ±180, gets "error" and a message naming
// its line number. Numbers are read the same way whatever the locale. Returns the process exit
// status: 0; 2 after bad arguments or any line that was not a point; 1 when the input could not be
// read or the answers not written.
int RunGeodesyVerb(const std::string& verb, const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err);

// The same on file descriptors, as the program runs it: the input is read in large blocks, and the
// answers go out in large blocks too unless `outFd` is a terminal, which gets every line at once.
int RunGeodesyVerbOnDescriptors(const std::string& verb, const std::vector<std::string>& args, int inFd,
                                int outFd, std::ostream& err);

// The number in `text`, exactly as ParseReal reads it, with a shortcut for the usual plain decimal.
bool ReadDecimal(std::string_view text, double& value);

enum class GeodesyVerb { Convergence, Krovak, KrovakInverse };

// False for a name that is not a geodesy verb.
bool FindGeodesyVerb(std::string_view name, GeodesyVerb& verb);

// How a verb reads and writes, from its options.
struct GeodesyOptions {
    GeodesyVerb verb = GeodesyVerb::Krovak;
    bool etrs89 = false; // --from etrs89 or --to etrs89, as the verb has it
    bool yx = false;
    bool numbered = false;
    bool csv = false;
};

// Takes the options at the front of `args` into `options` and leaves the rest in `positional`.
// False, with a message, for an option unknown or not for this verb.
bool ReadGeodesyOptions(const std::string& verbName, GeodesyVerb verb, const std::vector<std::string>& args,
                        GeodesyOptions& options, std::vector<std::string>& positional, std::ostream& err);

// The line mode of a verb, fed the input in pieces of any size: a line may run over several pieces,
// and the answers do not depend on where the pieces end. Line ends are LF, CR LF or a lone CR.
class GeodesyBatch {
public:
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
    // A line read and waiting for its block to be computed: where its texts lie in `texts`.
    struct Pending {
        enum class Kind { Point, Blank, Error };
        Kind kind;
        char separator;     // between the answer's fields
        std::size_t number; // offset of the point number in `texts`
        std::size_t numberLength;
        std::size_t rest; // offset of what follows the coordinates
        std::size_t restLength;
    };

    void EndLine(std::string_view line, std::size_t lineBytes);
    void AppendPartial(const char* data, std::size_t size);
    void ComputeBlock();
    void Flush();
    char* AnswerRoom(std::size_t bytes);

    GeodesyOptions options;
    Writer writer;
    std::ostream& err;
    bool writeEachLine;
    std::vector<char> answers;
    std::size_t answerBytes = 0;
    std::vector<Pending> pending;
    std::vector<double> first, second;    // the pending points' coordinates, as read
    std::vector<double> resultA, resultB; // and their answers
    std::string texts;
    std::string partial;          // the start of a line that has not ended yet, cut at the line limit
    std::size_t partialBytes = 0; // its whole length so far
    bool afterCr = false;         // the last piece ended with CR: a LF right after belongs to it
    long long lineNumber = 0;
    bool badLine = false;
    bool writeFailed = false;
};

} // namespace nordlint::host
