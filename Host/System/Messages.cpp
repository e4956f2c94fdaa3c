/*
 * Keeps the host's messages in one table, English beside Czech, and hands them out in the language
 * currently spoken. UserLanguage only reports what the system is set to; nothing changes until its
 * answer, or another choice, is passed to SpeakTo. Say then reads that shared choice on each call,
 * picks the row and fills in the numbered marks.
 */
#include "Host/System/Messages.hpp"

#include <atomic>
#include <cstdlib>
#include <string_view>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace nordlint::host {
namespace {

// One row of the table, found by its message value and not by its position, so the rows need not
// follow the order of the enum. Both texts must carry the same {N} marks, since Say fills
// whichever one it picks with the same values.
struct Wording {
    Message message;
    const char* english;
    const char* czech; // formal, in the words a user of the host application knows
};

// clang-format off
constexpr Wording kWordings[] = {
    {Message::FileMissing, "does not exist", "neexistuje"},
    {Message::FileDanglingLink, "is a link to something that does not exist", "je odkaz na něco, co neexistuje"},
    {Message::FileFolder, "is a folder, not a file", "je složka, ne soubor"},
    {Message::FileNotRegular, "is not a regular file (a device, a pipe or a socket)",
                              "není obyčejný soubor (je to zařízení, roura nebo soket)"},
    {Message::FileTooLarge, "is larger than the host reads of one file ({1} MiB)",
                            "je větší, než hostitel z jednoho souboru přečte ({1} MiB)"},
    {Message::FileReadOnly, "is read-only: the host leaves a locked file as it is",
                            "je jen pro čtení: zamčený soubor hostitel nechá, jak je"},
    {Message::FileNotOpened, "cannot be opened", "nelze otevřít"},
    {Message::FileNotRead, "cannot be read", "nelze přečíst"},
    {Message::FileNotWritten, "cannot be written", "nelze zapsat"},
    {Message::FileNoNewFile, "cannot be written: no new file can be made beside it",
                             "nelze zapsat: vedle něj nelze vytvořit nový soubor"},
    {Message::ModuleNotLoaded, "nordlint-host: {1}",
                               "nordlint-host: doplněk se nepodařilo načíst ({1})"},
    {Message::AddOnNotStarted, "nordlint-host: the add-on did not start: {1}",
                               "nordlint-host: doplněk se nespustil: {1}"},
    {Message::NoManifestServer,
     "nordlint-host: this scenario plays the check for a new version against a local test server, which this "
     "build does not have by itself (a native 'nordlint-host manifest-service' provides one, named by "
     "NORDLINT_MANIFEST_SERVICE=127.0.0.1:PORT)",
     "nordlint-host: tento scénář zkouší kontrolu nové verze s místním zkušebním serverem, který toto "
     "sestavení samo nemá (poskytuje ho nativní 'nordlint-host manifest-service', určený proměnnou "
     "NORDLINT_MANIFEST_SERVICE=127.0.0.1:PORT)"},
    {Message::DemoWithoutUpdate,
     "demo: played without the check for a new version, which needs a local test server that this build does "
     "not have",
     "ukázka: přehrává se bez kontroly nové verze, která potřebuje místní zkušební server, jenž toto sestavení "
     "nemá"},
};
// clang-format on

std::atomic<Language> spoken{Language::English};

#if !defined(_WIN32)
// Looks at the language part only: "cs", "cs_CZ.UTF-8" and "cs@euro" are Czech, while "csb_PL" is
// not, because a further letter makes it another language.
bool IsCzechLocaleName(std::string_view name) {
    return name.substr(0, 2) == "cs" &&
           (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
}
#endif

} // namespace

Language UserLanguage() {
#if defined(_WIN32)
    // The primary language is compared without its sublanguage, so a regional variant does not
    // matter.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CZECH ? Language::Czech : Language::English;
#else
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset. The first one with a value settles the matter even
        // when it is not Czech: LC_ALL=C with LANG=cs_CZ gives English.
        if (value != nullptr && *value != '\0')
            return IsCzechLocaleName(value) ? Language::Czech : Language::English;
    }
    return Language::English;
#endif
}

void SpeakTo(Language language) {
    // The variable is atomic, so one thread may switch the language while another is in Say; that
    // call gets one language or the other.
    spoken = language;
}

Language SpokenLanguage() {
    return spoken;
}

std::string Say(Message message, std::initializer_list<std::string> values) {
    // Stays empty if no row has the message, so a new enum value needs a row in the table too.
    std::string text;
    for (const Wording& w : kWordings)
        if (w.message == message)
            text = spoken == Language::Czech ? w.czech : w.english;
    std::size_t n = 1;
    for (const std::string& value : values) {
        // Marks count from 1, so the first value replaces {1}. A mark with no value given for it
        // stays in the text as written.
        const std::string mark = "{" + std::to_string(n++) + "}";
        // The search resumes behind the inserted value. A value that itself contains "{1}" would
        // otherwise be found and replaced again without end.
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

} // namespace nordlint::host
