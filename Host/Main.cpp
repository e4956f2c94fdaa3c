// nordlint-host: the simulated host application.
#include "Demo.hpp"
#include "GeodesyCli.hpp"
#include "Scenario.hpp"
#include "SimHost.hpp"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char* kUsage =
    "usage: nordlint-host [--profile DIR] [VERB ...]\n"
    "\n"
    "With no verb, plays a built-in demo session of the add-on in a simulated host.\n"
    "\n"
    "Verbs:\n"
    "  run FILE...             play scenario files and print their transcripts; exit 1 when an\n"
    "                          expectation failed, 2 when a line was malformed\n"
    "  convergence LAT LON     S-JTSK grid convergence in degrees (4 decimals), 'nan' outside the\n"
    "                          accepted area (47.7-51.1 N, 12.0-22.6 E)\n"
    "  krovak LAT LON          S-JTSK grid coordinates EAST NORTH in metres (3 decimals)\n"
    "                          Without LAT LON both read lines 'LAT LON' from standard input and\n"
    "                          print one line per input line ('error' for a malformed one; exit 2)\n"
    "  --help                  this text\n"
    "\n"
    "Options:\n"
    "  --profile DIR           where the host keeps add-on preferences (default: a per-user folder)\n"
    "\n";

// Plays the files in the order given, each with a fresh runner but all on the one `host`, so the
// files share that host object.
int RunScenarios(nordlint::host::SimHost& host, const std::vector<std::string>& files) {
    int status = 0;
    for (const auto& f : files) {
        nordlint::host::ScenarioRunner runner(host, nullptr, std::cout, std::cerr);
        int s = runner.RunFile(f);
        // Keeps the highest status seen: files giving 1 and then 0 end in 1, so a later success
        // does not hide an earlier failure.
        status = std::max(status, s);
        // A status of 2 ends the run at once, and the files after it are not played.
        if (s == 2)
            break;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    nordlint::host::SimHost::Options options;
    // After the loop `i` is the index of the first argument that is not an option, or args.size()
    // when there is none. Options after the verb are not looked at here but passed on with it.
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        // Takes the next argument as well, hence the bounds test. A final "--profile" with no
        // value fails that test, falls through to the "--" prefix check and exits with 2.
        if (args[i] == "--profile" && i + 1 < args.size()) {
            options.profileDir = args[++i];
        } else if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kUsage << nordlint::host::ScenarioRunner::HelpText();
            return 0;
        } else if (args[i].rfind("--", 0) == 0) {
            std::cerr << "nordlint-host: unknown option " << args[i] << "\n" << kUsage;
            return 2;
        } else {
            break;
        }
    }
    std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    // Handled before the SimHost below is constructed, so these verbs run without a host. The verb
    // itself is cut off, leaving only its arguments.
    if (!rest.empty() && (rest[0] == "convergence" || rest[0] == "krovak"))
        return nordlint::host::RunGeodesyVerb(rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()),
                                              std::cin, std::cout, std::cerr);

    nordlint::host::SimHost host(options);
    if (rest.empty()) {
        nordlint::host::ScenarioRunner runner(host, nullptr, std::cout, std::cerr);
        return runner.RunText(nordlint::host::DemoScenario(), "demo");
    }
    if (rest[0] == "run") {
        if (rest.size() < 2) {
            std::cerr << "nordlint-host: run needs at least one scenario file\n";
            return 2;
        }
        return RunScenarios(host, std::vector<std::string>(rest.begin() + 1, rest.end()));
    }
    std::cerr << "nordlint-host: unknown verb '" << rest[0] << "'\n" << kUsage;
    return 2;
}
