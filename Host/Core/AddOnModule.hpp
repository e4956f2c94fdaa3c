// The add-on module as the host sees it: loaded from a file, handed the host's table, driven
// through its four entry points, and unloaded with a check that it gave back all host memory.
#pragma once

#include "Abi/HostAbi.h"
#include "Host/Core/SimHost.hpp"
#include "RS/RS.hpp"

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace nordlint::host {

// The SimHost given to Load must outlive the loaded module.
class AddOnModule {
public:
    AddOnModule() = default;
    ~AddOnModule(); // unloads a module that is still loaded, without the leak check's verdict
    AddOnModule(const AddOnModule&) = delete;
    AddOnModule& operator=(const AddOnModule&) = delete;

    // Nordlint.apx in the running program's folder.
    static std::filesystem::path DefaultModulePath();

    // Opens the module, checks that it is an add-on (the two table functions, a module id in
    // MDID 32500), makes `host` the current host, exchanges the tables and files the host's
    // registrations under its id. A relative path is taken from the current folder, a bare
    // name too (never from the system's library folders); an empty path is refused. Path()
    // is the resolved one. On failure nothing stays loaded and `error` says why.
    bool Load(const std::filesystem::path& path, SimHost& host, std::string& error);

    // The host's start sequence: environment check (its name line goes to `transcript` when it
    // answers the add-on kind), interface registration, menu texts from the module's resources,
    // initialisation. False when a step failed; the transcript and LastError() say which.
    bool Start(std::ostream& transcript);

    // Release (if the module was initialised), unload, forget its registrations, then check
    // that host memory blocks and handles, and the module's internet handles, are back where
    // they were before Load. False with `error` saying what went wrong or is still outstanding.
    bool Stop(std::string& error);

    bool IsLoaded() const { return library != nullptr; }
    bool IsStarted() const { return started; }
    const std::filesystem::path& Path() const { return path; }
    const NlModuleId& ModuleId() const { return moduleId; }
    // The host's own view of the module's resources (dialogs, icons); -1 when not loaded.
    GSResModule Resources() const { return resources; }
    const std::string& LastError() const { return lastError; }

private:
    struct Baseline {
        std::size_t blocks = 0;
        std::size_t bytes = 0;
        std::size_t handles = 0;
        std::size_t internetHandles = 0;
    };

    bool Refuse(const std::string& why, std::string& error);
    bool StartFailed(std::ostream& transcript, const std::string& why);
    void Unload();

    std::filesystem::path path;
    SimHost* host = nullptr;
    void* library = nullptr;
    NlEntryTable entries{};
    NlModuleId moduleId{0, 0};
    GSResModule resources = InvalidResModule;
    Baseline baseline;
    bool startUpCalled = false;
    bool started = false;
    std::string lastError;
};

} // namespace nordlint::host
