#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nordlint::host {

// The host program's geodesy verbs, "convergence" and "krovak". With two arguments (LAT LON) one
// answer is printed; without arguments every line of the input is a point and gets one answer line,
// in order: a blank line stays blank, a line that is not a point with latitude within ±90 and
// longitude within ±180 gets "error" and a message naming its line number. Numbers are read the
// same way whatever the locale. Returns the process exit status: 0; 2 after bad arguments or any
// line that was not a point; 1 when the input could not be read or the answers not written.
int RunGeodesyVerb(const std::string& verb, const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err);

// The same on file descriptors, as the program runs it: the input is read in large blocks, and the
// answers go out in large blocks too unless `outFd` is a terminal, which gets every line at once.
int RunGeodesyVerbOnDescriptors(const std::string& verb, const std::vector<std::string>& args, int inFd,
                                int outFd, std::ostream& err);

// The number in `text`, exactly as ParseReal reads it, with a shortcut for the usual plain decimal.
bool ReadDecimal(std::string_view text, double& value);

// Writes `value` at `p` in fixed notation with `decimals` decimals and returns the end: the digits
// std::to_chars gives, "nan" for NaN, and no "-0.000" for a value that rounds to zero. Needs room
// for 400 characters.
char* WriteFixed(char* p, double value, int decimals);

enum class GeodesyVerb { Convergence, Krovak };

// False for a name that is not a geodesy verb.
bool FindGeodesyVerb(std::string_view name, GeodesyVerb& verb);

// The line mode of a verb, fed the input in pieces of any size: a line may run over several pieces,
// and the answers do not depend on where the pieces end. Line ends are LF, CR LF or a lone CR.
class GeodesyBatch {
public:
    // Receives the answers in order; false when they could not be written (it says why on its own).
    using Writer = std::function<bool(const char* data, std::size_t size)>;

    // Answers are buffered and handed to `write` in large blocks, or after every line when
    // `writeEachLine`. Messages about bad lines go to `err`.
    GeodesyBatch(GeodesyVerb verb, Writer write, std::ostream& err, bool writeEachLine);
    GeodesyBatch(const GeodesyBatch&) = delete;
    GeodesyBatch& operator=(const GeodesyBatch&) = delete;

    // Takes the next piece of input. False once writing has failed; the rest is then ignored.
    bool Feed(const char* data, std::size_t size);

    // Ends the input and writes what is buffered. A last line without a line end is answered when
    // `inputComplete`; after a read error it may be cut short and is dropped. Gives the exit status.
    int Finish(bool inputComplete = true);

private:
    void EndLine(std::string_view line, std::size_t lineBytes);
    void AppendPartial(const char* data, std::size_t size);
    void Flush();

    GeodesyVerb verb;
    Writer writer;
    std::ostream& err;
    bool writeEachLine;
    std::unique_ptr<char[]> answers;
    std::size_t answerBytes = 0;
    std::string partial;          // the start of a line that has not ended yet, cut at the line limit
    std::size_t partialBytes = 0; // its whole length so far
    bool afterCr = false;         // the last piece ended with CR: a LF right after belongs to it
    long long lineNumber = 0;
    bool badLine = false;
    bool writeFailed = false;
};

} // namespace nordlint::host
