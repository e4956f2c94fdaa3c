/*
 * Formats and scans text through the C library's va_list functions. Outside Windows, a scoped
 * object puts the calling thread in the "C" locale for the call and then restores the previous
 * one, leaving other threads alone.
 */
#include "CLocale.hpp"

#include <clocale>
#include <cstdarg>
#include <cstdio>

#if !defined(_WIN32)
#include <locale.h>
#endif

namespace nordlint {
namespace {

#if !defined(_WIN32)
// Switches the calling thread to the "C" locale for the lifetime of the object.
class ThreadCLocale {
public:
    ThreadCLocale() {
        // Made once, on first use, and shared by all threads. Should newlocale fail, previous
        // stays zero and the destructor restores nothing.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        if (cLocale != static_cast<locale_t>(0))
            previous = uselocale(cLocale);
    }
    ~ThreadCLocale() {
        if (previous != static_cast<locale_t>(0))
            uselocale(previous);
    }
    ThreadCLocale(const ThreadCLocale&) = delete;
    ThreadCLocale& operator=(const ThreadCLocale&) = delete;

private:
    locale_t previous = static_cast<locale_t>(0);
};
#else
class ThreadCLocale {};
#endif

} // namespace

int FormatC(char* buffer, std::size_t size, const char* format, ...) {
    ThreadCLocale c;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

int ScanC(const char* text, const char* format, ...) {
    ThreadCLocale c;
    va_list args;
    va_start(args, format);
    int n = std::vsscanf(text, format, args);
    va_end(args);
    return n;
}

} // namespace nordlint
