// nordlint-host: the simulated host application.
#include "Host/App/Demo.hpp"
#include "Host/Core/AddOnModule.hpp"
#include "Host/System/FilePath.hpp"
#include "Host/System/Process.hpp"
#include "Host/Tools/GeodesyArguments.hpp"
#include "Host/Tools/GeodesyCli.hpp"
#if !defined(_WIN32)
#include "Host/Manifest/Service.hpp"
#endif
#include "Host/Core/SimHost.hpp"
#include "Host/Scenario/Runner.hpp"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The program's --help before and after the geodesy verbs, whose lines their own table writes.
const char* kUsageHead =
    "usage: nordlint-host [--profile DIR] [--module PATH | --no-module] [--locale NAME] [VERB ...]\n"
    "\n"
    "With no verb, loads the add-on into a simulated host, starts it and plays a built-in demo\n"
    "session; the transcript's first line names the add-on.\n"
    "\n"
    "Verbs:\n"
    "  run FILE...             play scenario files, each in a fresh host with the add-on loaded and\n"
    "                          started, and print their transcripts; exit 1 when an expectation\n"
    "                          failed, the add-on did not start or left host memory behind when it\n"
    "                          was unloaded, 2 when a line was malformed or the module could not be\n"
    "                          loaded\n";
// The defaults described here are set elsewhere, in Session and in Run, so a change there needs
// one here.
const char* kUsageTail =
    "  manifest-service FILE   (not in the Windows build) run the manifest server for a Windows\n"
    "                          host under wine: writes its test authority to FILE, prints\n"
    "                          'ready control=PORT proxy=PORT' and serves until standard input ends;\n"
    "                          with --issuer KEY CERT instead of FILE it issues from that authority\n"
    "  --help                  this text\n"
    "\n"
    "Options:\n"
    "  --profile DIR           where the host keeps add-on preferences (default: a per-user folder;\n"
    "                          the demo uses a fresh one of its own, removed when it ends)\n"
    "  --module PATH           the add-on module to load (default: Nordlint.apx next to this program);\n"
    "                          a relative path or a bare file name is taken from the current folder\n"
    "  --no-module             run the host alone: only host commands work in scenarios\n"
    "  --locale NAME           run in this locale, as a host application in its user's locale does\n"
    "                          (\"\" takes it from the environment); the default is \"C\"\n"
    "  --pictures DIR          where the demo writes its pictures (default: nordlint-demo in the\n"
    "                          current folder)\n"
    "  --demo-without-update   the demo leaves out its last part, the version check (which needs\n"
    "                          the manifest server; the Windows build finds it through\n"
    "                          NORDLINT_MANIFEST_SERVICE=127.0.0.1:PORT, a native manifest-service)\n"
    "\n";

// Joined at the first call and kept in a static, so the returned reference stays valid for later
// callers.
const std::string& Usage() {
    static const std::string text = [] {
        return kUsageHead + nordlint::host::GeodesyHelpText() + kUsageTail;
    }();
    return text;
}

// What the command line chose. Run fills it in and Play reads it, once per scenario, so several
// files run under the same settings.
struct Session {
    nordlint::host::SimHost::Options options;
    // Empty until Run stores either the --module value or the default path.
    std::filesystem::path modulePath;
    std::filesystem::path picturesDir = "nordlint-demo";
    bool withModule = true;
    bool demoUpdate = true;
};

// One scenario in a fresh host: the add-on is loaded and started first and stopped last, with
// the runner alive throughout so that the add-on's report lines reach the transcript.
int Play(const Session& session, const std::function<int(nordlint::host::ScenarioRunner&)>& play) {
    // Declared before the add-on and the runner, so it is destroyed after both, which were given
    // references to it.
    nordlint::host::SimHost host(session.options);
    // Without a module there is nothing to load, start or stop, so the runner gets a null add-on
    // and its status is returned as it is.
    if (!session.withModule) {
        nordlint::host::ScenarioRunner runner(host, nullptr, std::cout, std::cerr);
        return play(runner);
    }
    nordlint::host::AddOnModule addOn;
    std::string error;
    // A module that can't be loaded gives 2, which also makes RunScenarios stop, since the
    // remaining files would use the same module.
    if (!addOn.Load(session.modulePath, host, error)) {
        std::cerr << "nordlint-host: " << error << "\n";
        return 2;
    }
    int status = 0;
    nordlint::host::ScenarioRunner runner(host, &addOn, std::cout, std::cerr);
    if (addOn.Start(std::cout)) {
        status = play(runner);
    } else {
        std::cerr << "nordlint-host: the add-on did not start: " << addOn.LastError() << "\n";
        status = 1;
    }
    // Stop runs whether or not Start or the scenario succeeded, so a failed run is unloaded and
    // checked too.
    if (!addOn.Stop(error)) {
        std::cerr << "nordlint-host: " << error << "\n";
        // Raises a success to 1 but never lowers a worse result: 0 becomes 1, while a scenario's 2
        // stays 2.
        status = std::max(status, 1);
    }
    return status;
}

// The result is the worst status of the files played: 0, 1, 0 gives 1. A failed expectation (1)
// lets the next file run; a 2 ends the series at once.
int RunScenarios(const Session& session, const std::vector<std::filesystem::path>& files) {
    int status = 0;
    for (const auto& f : files) {
        int s = Play(session, [&f](nordlint::host::ScenarioRunner& runner) { return runner.RunFile(f); });
        status = std::max(status, s);
        if (s == 2)
            break;
    }
    return status;
}

// The C library's locale and, where the C++ library knows the name too, the global C++ locale.
bool UseLocale(const std::string& name) {
    // A null answer means the name is unknown and the locale is unchanged; Run then reports it and
    // exits with 2. An empty name asks for the environment's locale.
    const char* chosen = std::setlocale(LC_ALL, name.c_str());
    if (chosen == nullptr)
        return false;
    // std::locale throws for a name it doesn't know. The C locale is already set by then, so the
    // function still reports success and the global C++ locale stays as it was.
    try {
        std::locale::global(std::locale(name.c_str()));
    } catch (const std::runtime_error&) {
        // MinGW's C++ library knows only "C"; the C library's locale is what a host there has.
    }
    return true;
}

// The program with its arguments as UTF-8 text, on every system.
int Run(const std::vector<std::string>& args) {
    using nordlint::host::PathOfText;
    // Comes before the option loop, which may already print help or errors.
    nordlint::host::PrepareStandardStreams();
    Session session;
    // Record whether an option was given at all: the demo makes its own profile only without
    // --profile, and --module conflicts with --no-module even if it names the default file.
    bool modulePathGiven = false, profileGiven = false;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        // Checked once for the four options that take a value, so each `args[++i]` below stays in
        // range. The value is taken whatever it looks like: in `--profile --no-module` the folder
        // is named `--no-module`.
        if ((args[i] == "--profile" || args[i] == "--module" || args[i] == "--locale" ||
             args[i] == "--pictures") &&
            i + 1 == args.size()) {
            std::cerr << "nordlint-host: " << args[i] << " needs a value\n" << Usage();
            return 2;
        }
        if (args[i] == "--profile") {
            session.options.profileDir = PathOfText(args[++i]);
            profileGiven = true;
        } else if (args[i] == "--module") {
            session.modulePath = PathOfText(args[++i]);
            if (session.modulePath.empty()) {
                std::cerr << "nordlint-host: --module needs the path of a module file, not an empty one\n";
                return 2;
            }
            modulePathGiven = true;
        } else if (args[i] == "--locale") {
            // The increment happens inside the condition, so `args[i]` in the message below is the
            // locale name, not the option.
            if (!UseLocale(args[++i])) {
                std::cerr << "nordlint-host: no locale '" << args[i] << "' here\n";
                return 2;
            }
        } else if (args[i] == "--pictures") {
            session.picturesDir = PathOfText(args[++i]);
            if (session.picturesDir.empty()) {
                std::cerr << "nordlint-host: --pictures needs a folder, not an empty name\n";
                return 2;
            }
        } else if (args[i] == "--demo-without-update") {
            session.demoUpdate = false;
        } else if (args[i] == "--no-module") {
            session.withModule = false;
        } else if (args[i] == "--help" || args[i] == "-h") {
            // Help ends the program as soon as it is reached, so options after it are not looked
            // at, while an error before it wins.
            std::cout << Usage() << nordlint::host::ScenarioRunner::HelpText();
            return 0;
        } else if (args[i].rfind("--", 0) == 0) {
            std::cerr << "nordlint-host: unknown option " << args[i] << "\n" << Usage();
            return 2;
        } else {
            // The first argument without a leading `--` is the verb and ends the options. Whatever
            // follows belongs to the verb: in `run a.txt --no-module` the last word is taken as a
            // second scenario file.
            break;
        }
    }
    // Tested after the loop so that the order of the two options doesn't matter.
    if (modulePathGiven && !session.withModule) {
        std::cerr << "nordlint-host: --module and --no-module exclude each other\n" << Usage();
        return 2;
    }
    if (!modulePathGiven)
        session.modulePath = nordlint::host::AddOnModule::DefaultModulePath();
    // `i` stands at the verb, or at the end when there is none, which leaves `rest` empty and
    // selects the demo.
    std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    nordlint::host::GeodesyVerb geodesyVerb;
    // Geodesy verbs are answered before any host or add-on exists, so they work without a module
    // file. They get the standard input and output as raw descriptors and the arguments after the
    // verb.
    if (!rest.empty() && nordlint::host::FindGeodesyVerb(rest[0], geodesyVerb))
        return nordlint::host::RunGeodesyVerbOnDescriptors(
            rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()), STDIN_FILENO, STDOUT_FILENO,
            std::cerr);

    if (rest.empty()) {
        // Declared outside the `if` so that the temporary folder outlives Play: it is removed
        // after the host and the add-on are gone. With --profile it stays empty and the user's
        // folder is left in place.
        std::optional<nordlint::host::DemoProfile> fresh;
        if (!profileGiven) {
            fresh.emplace();
            if (fresh->Path().empty()) {
                std::cerr << "nordlint-host: no profile for the demo: " << fresh->Error() << "\n";
                return 2;
            }
            session.options.profileDir = fresh->Path();
        }
        // The error_code overloads keep a folder problem from ending the program with an
        // exception.
        std::error_code ec;
        std::filesystem::create_directories(session.picturesDir, ec);
        const std::filesystem::path pictures = std::filesystem::absolute(session.picturesDir, ec);
        std::cout << "pictures: " << nordlint::host::TextOfPath(pictures) << "\n";
        std::string demo = nordlint::host::DemoScenario();
        if (session.demoUpdate)
            demo += nordlint::host::DemoUpdateSection();
        // Capturing by reference works because Play calls the function before it returns, while
        // both locals are alive. The folder is set before the script runs, since its `render`
        // lines give bare file names.
        return Play(session, [&pictures, &demo](nordlint::host::ScenarioRunner& runner) {
            runner.SetFileFolder(pictures);
            return runner.RunText(demo, "demo");
        });
    }
    if (rest[0] == "manifest-service") {
#if defined(_WIN32)
        std::cerr << "nordlint-host: manifest-service is not in the Windows build: run it with a native "
                     "nordlint-host\n";
        return 2;
#else
        // Passes on what follows the verb, which is how `--issuer` gets past the option loop
        // above.
        return nordlint::host::RunManifestService(std::vector<std::string>(rest.begin() + 1, rest.end()),
                                                  std::cout, std::cerr);
#endif
    }
    if (rest[0] == "run") {
        if (rest.size() < 2) {
            std::cerr << "nordlint-host: run needs at least one scenario file\n";
            return 2;
        }
        std::vector<std::filesystem::path> files;
        for (auto f = rest.begin() + 1; f != rest.end(); ++f)
            files.push_back(PathOfText(*f));
        return RunScenarios(session, files);
    }
    // Reached by any other word, including one with a single dash such as `-x`, which the option
    // loop takes for a verb.
    std::cerr << "nordlint-host: unknown verb '" << rest[0] << "'\n" << Usage();
    return 2;
}

} // namespace

#if defined(_WIN32)
// The wide command line: main's narrow one is in the system's code page, which holds few of
// the letters of a Czech folder or file name and turns the rest into question marks.
extern "C" int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program's name, as main does below, so `args[0]` in Run is the
    // first thing the user typed.
    for (int i = 1; i < argc; ++i) {
        try {
            args.push_back(nordlint::host::TextOfPath(std::filesystem::path(argv[i])));
        } catch (const std::exception&) {
            // Half of a UTF-16 pair alone: no text, and no file could have this name.
            std::cerr << "nordlint-host: argument " << i << " is not text\n";
            return 2;
        }
    }
    return Run(args);
}
#else
int main(int argc, char** argv) {
    // The bytes are passed on unconverted, so they must already be the UTF-8 that Run expects.
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
