/*
 * Lays out one help row: the head is padded to the column, then the note is cut at spaces into
 * pieces that fit.
 */
#include "Host/System/HelpLines.hpp"

#include <algorithm>

namespace nordlint::host {

std::string HelpLines(const std::string& head, const std::string& note, std::size_t column,
                      std::size_t width) {
    // Both are unsigned, so the column must lie below the width or the room wraps to a huge
    // number.
    const std::size_t room = width - column;
    std::string text, line = head;
    if (!note.empty() && line.size() + 1 > column) {
        text += line + "\n";
        line.clear();
    }
    for (std::size_t start = 0; start < note.size();) {
        line.resize(column, ' ');
        std::size_t end = note.size();
        if (end - start > room) {
            // The space may lie just past the room: with a room of 10, a ten-letter piece still
            // fits.
            end = note.rfind(' ', start + room);
            // A word longer than the room is not split: it overruns the width up to the next space
            // or the note's end.
            if (end == std::string::npos || end <= start)
                end = std::min(note.find(' ', start + room), note.size());
        }
        text += line + note.substr(start, end - start) + "\n";
        line.clear();
        start = end + 1;
    }
    return line.empty() ? text : text + line + "\n";
}

} // namespace nordlint::host
