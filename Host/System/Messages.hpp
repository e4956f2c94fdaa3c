// What the host says to a person, in the language of the person running it: the texts side by
// side in Messages.cpp, English and Czech. Its reference texts (--help, the scenario runner's
// own errors) stay English; so does every text until the program chooses otherwise.
#pragma once

#include <initializer_list>
#include <string>

namespace nordlint::host {

enum class Language { English, Czech };

// The user's language: on Windows the user's UI language (GetUserDefaultUILanguage), elsewhere
// the first of LC_ALL, LC_MESSAGES and LANG that is set; Czech when it is Czech, English
// otherwise. The host's number locale (--locale) has no say in it.
Language UserLanguage();

// The language every message below is given in from now on (English until this is called).
void SpeakTo(Language language);
Language SpokenLanguage();

enum class Message {
    // What is wrong with a file, said after its name (FileProblem.hpp)
    FileMissing,
    FileDanglingLink,
    FileFolder,
    FileNotRegular,
    FileTooLarge, // {1}: the limit in MiB
    FileReadOnly,
    FileNotOpened,
    FileNotRead,
    FileNotWritten,
    FileNoNewFile,
    ModuleNotLoaded,   // {1}: the loader's reason, with the module's path
    AddOnNotStarted,   // {1}: why
    NoManifestServer,  // a scenario needs the test server this build lacks
    DemoWithoutUpdate, // the demo leaves its version check out, for the same reason
};

// The message in the spoken language, each {N} replaced by the Nth of `values`.
std::string Say(Message message, std::initializer_list<std::string> values = {});

} // namespace nordlint::host
