// Runs a peer program (PROJ's cs2cs and the like) on text, for the tests that compare with it:
// its words, what it reads on standard input, extra environment settings; its standard output.
#pragma once

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nordlint::testing {

// Runs `words` (the program's path first) with `input` on standard input and exactly `environment`
// ("NAME=VALUE" each), files for both streams in `folder`. False unless it exits with 0.
inline bool RunPeerIn(std::vector<std::string> words, const std::string& input,
                      std::vector<std::string> environment, const std::filesystem::path& folder,
                      std::string& output) {
    const std::string inPath = (folder / "peer-in.txt").string(),
                      outPath = (folder / "peer-out.txt").string();
    {
        std::ofstream in(inPath, std::ios::binary);
        in << input;
        if (!in.flush())
            return false;
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    std::ifstream out(outPath, std::ios::binary);
    output.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    return true;
}

// The same with this process's environment plus `settings` ("NAME=VALUE"), which come first so
// that they win over a name the environment has too.
inline bool RunPeer(std::vector<std::string> words, const std::string& input,
                    const std::vector<std::string>& settings, const std::filesystem::path& folder,
                    std::string& output) {
    std::vector<std::string> environment(settings);
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    return RunPeerIn(std::move(words), input, std::move(environment), folder, output);
}

} // namespace nordlint::testing
