#include "Host/Core/AddOnModule.hpp"

#include "Control/HostNetwork.hpp"
#include "Control/MemoryControl.hpp"
#include "GS/MemoryHandle.hpp"
#include "GS/MemoryManager.hpp"
#include "GS/UniString.hpp"
#include "Host/System/FilePath.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace nordlint::host {
namespace {

// --- The operating system: loading a module, the program's own file, the user's folders ---

#if defined(_WIN32)

std::string SystemMessage(DWORD code) {
    char* text = nullptr;
    DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n > 0 && text != nullptr ? std::string(text, n) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return "error " + std::to_string(code) + (message.empty() ? "" : ": " + message);
}

// The module's own folder is searched for what it imports, not the host's.
void* OpenLibrary(const std::filesystem::path& path, std::string& why) {
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr)
        why = SystemMessage(GetLastError());
    return module;
}

void* LibraryFunction(void* library, const char* name) {
    // Through the one function pointer type that converts to every other without a warning.
    return reinterpret_cast<void*>(
        reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library), name)));
}

void CloseLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

// A module's handle is its instance handle, the start of its image.
void* InstanceHandleOf(void* library, void*) {
    return library;
}

std::filesystem::path ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::filesystem::path();
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// By its wide value: a folder such as %APPDATA% may hold letters the narrow code page lacks.
std::filesystem::path EnvironmentPath(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

#else

void* OpenLibrary(const std::filesystem::path& path, std::string& why) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* text = dlerror();
        why = text != nullptr ? text : "unknown reason";
    }
    return library;
}

void* LibraryFunction(void* library, const char* name) {
    return dlsym(library, name);
}

void CloseLibrary(void* library) {
    dlclose(library);
}

// The instance handle as the module's own load hook finds it: the image that holds `symbol`.
void* InstanceHandleOf(void*, void* symbol) {
    Dl_info info{};
    return dladdr(symbol, &info) != 0 ? info.dli_fbase : nullptr;
}

std::filesystem::path ProgramPath() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::filesystem::path(std::string(self, static_cast<std::size_t>(n)))
                 : std::filesystem::path();
}

std::filesystem::path EnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

#endif

// --- the rest is the same everywhere ---

constexpr GSResID kModuleIdResource = 32500;

std::string Utf8Of(const std::uint16_t* text, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && text[n] != 0)
        ++n;
    GS::ByteString bytes = GS::UniString(text, n).ToCStr(GS::CC_UTF8);
    return std::string(bytes.data(), bytes.size());
}

std::string CodeText(std::int32_t code) {
    char text[48];
    std::snprintf(text, sizeof text, "%d (0x%08X)", code, static_cast<unsigned>(code));
    return text;
}

std::string Hex8(std::uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

} // namespace

AddOnModule::~AddOnModule() {
    if (IsLoaded()) {
        std::string ignored;
        Stop(ignored);
    }
}

std::filesystem::path AddOnModule::DefaultModulePath() {
    const std::filesystem::path exe = ProgramPath();
    if (exe.empty())
        return "Nordlint.apx";
    return exe.parent_path() / "Nordlint.apx";
}

std::filesystem::path UserProfileFolder() {
#if defined(_WIN32)
    if (std::filesystem::path appData = EnvironmentPath(L"APPDATA"); !appData.empty())
        return appData / "nordlint-host";
    return ".nordlint-host";
#else
    if (std::filesystem::path config = EnvironmentPath("XDG_CONFIG_HOME"); !config.empty())
        return config / "nordlint-host";
    if (std::filesystem::path home = EnvironmentPath("HOME"); !home.empty())
        return home / ".config" / "nordlint-host";
    return ".nordlint-host";
#endif
}

void PrepareStandardStreams() {
#if defined(_WIN32)
    // Input is read as the bytes it is: the verbs handle CR LF themselves, and a text-mode read
    // would end at the first Ctrl-Z. Output stays text, CR LF as Windows programs write it.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
}

// Loading, starting and stopping are the host's work; only the module's own code, run through
// this, allocates as the add-on (and so meets a memory fault aimed at it).
namespace {
template <typename Call> auto AsAddOn(Call call) {
    GS::MemoryControl::AddOnScope addOnMemory;
    return call();
}
} // namespace

bool AddOnModule::Refuse(const std::string& why, std::string& error) {
    error = TextOfPath(path) + ": " + why;
    lastError = error;
    Unload();
    return false;
}

bool AddOnModule::Load(const std::filesystem::path& modulePath, SimHost& simHost, std::string& error) {
    GS::MemoryControl::HostScope hostMemory;
    if (IsLoaded()) {
        error = "a module is already loaded (" + TextOfPath(path) + ")";
        return false;
    }
    // The loader would look a bare name up among the system's libraries and take "" for the
    // host program itself; a module is a file, named from the current folder.
    if (modulePath.empty()) {
        error = "the module path is empty";
        lastError = error;
        return false;
    }
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::absolute(modulePath, ec);
    if (ec) {
        error = TextOfPath(modulePath) + ": cannot be resolved against the current folder: " + ec.message();
        lastError = error;
        return false;
    }
    path = resolved;
    host = &simHost;
    baseline = Baseline{GS::MemoryManager::OutstandingBlocks(), GS::MemoryManager::OutstandingBytes(),
                        GS::OutstandingHandles(), nlwin::OpenInternetHandles()};

    std::string why;
    library = AsAddOn([&] { return OpenLibrary(path, why); }); // its initialisers and load hook run
    if (library == nullptr)
        return Refuse("cannot be loaded: " + why, error);
    void* getEntriesAddress = LibraryFunction(library, NL_EXPORT_GET_ENTRIES);
    void* setTableAddress = LibraryFunction(library, NL_EXPORT_SET_TABLE);
    if (getEntriesAddress == nullptr || setTableAddress == nullptr)
        return Refuse("not an add-on: it does not export " NL_EXPORT_GET_ENTRIES " and " NL_EXPORT_SET_TABLE,
                      error);
    auto getEntries = reinterpret_cast<NlGetExportedFuncAddrs>(getEntriesAddress);
    auto setTable = reinterpret_cast<NlSetImportedFuncAddrs>(setTableAddress);

    // The module's instance handle, as its own load hook finds it.
    void* instance = InstanceHandleOf(library, getEntriesAddress);
    if (instance == nullptr)
        return Refuse("its image cannot be located", error);
    resources = RSInitModuleImageCache(instance);
    if (resources == InvalidResModule)
        return Refuse("not an add-on: it carries no usable resources", error);
    if (!RSGetModuleId(kModuleIdResource, resources, moduleId.developerId, moduleId.localId))
        return Refuse("not an add-on: it has no module id (MDID 32500)", error);

    if (std::int32_t code = AsAddOn([&] { return getEntries(NL_ABI_VERSION, &entries); }); code != 0)
        return Refuse("refused the host's interface version: code " + CodeText(code), error);
    if (entries.size < sizeof entries || entries.reportAddOnInfo == nullptr ||
        entries.declareInterface == nullptr || entries.startUp == nullptr || entries.shutDown == nullptr)
        return Refuse("handed over an incomplete entry table", error);
    // Calls without a token reach the host that handed the module its table.
    host->MakeCurrent();
    if (std::int32_t code = AsAddOn([&] { return setTable(host->Table()); }); code != 0)
        return Refuse("refused the host's function table: code " + CodeText(code), error);

    host->SetModuleId(moduleId);
    // Preferences are kept per add-on, under its module id.
    host->SetAddOnKey(Hex8(moduleId.developerId) + "-" + Hex8(moduleId.localId));
    lastError.clear();
    return true;
}

bool AddOnModule::StartFailed(std::ostream& transcript, const std::string& why) {
    transcript << "addon: " << why << "\n";
    lastError = why;
    return false;
}

bool AddOnModule::Start(std::ostream& transcript) {
    GS::MemoryControl::HostScope hostMemory;
    if (!IsLoaded())
        return StartFailed(transcript, "no module is loaded");
    if (started || startUpCalled)
        return StartFailed(transcript, "the add-on was already started");

    NlEnvironment environment{};
    std::int32_t kind = AsAddOn([&] { return entries.reportAddOnInfo(&environment); });
    transcript << "addon: " << Utf8Of(environment.name, NL_ENV_NAME_CHARS) << " \u2014 "
               << Utf8Of(environment.description, NL_ENV_DESCRIPTION_CHARS) << "\n";
    if (kind != NL_ADDON_KIND_NORMAL)
        return StartFailed(transcript, "the environment check answered " + CodeText(kind) +
                                           ", not add-on kind " + std::to_string(NL_ADDON_KIND_NORMAL));

    if (std::int32_t code = AsAddOn([&] { return entries.declareInterface(); }); code != 0)
        return StartFailed(transcript, "the interface registration failed with code " + CodeText(code));

    for (auto& [resId, menu] : host->Menus()) {
        GS::UniString text;
        if (!RSGetIndString_ParamAdapter(&text, resId, 1, resources, 0, "Host/AddOnModule", __LINE__))
            return StartFailed(transcript, "menu " + std::to_string(resId) + " has no text (STR# " +
                                               std::to_string(resId) + " item 1)");
        GS::ByteString utf8 = text.ToCStr(GS::CC_UTF8);
        menu.text.assign(utf8.data(), utf8.size());
    }

    startUpCalled = true;
    if (std::int32_t code = AsAddOn([&] { return entries.startUp(host->Token()); }); code != 0)
        return StartFailed(transcript, "the initialisation failed with code " + CodeText(code));
    started = true;
    lastError.clear();
    return true;
}

void AddOnModule::Unload() {
    if (resources != InvalidResModule) {
        RSRemoveModuleImageCache(resources);
        RS::ResModuleClosed(resources);
        resources = InvalidResModule;
    }
    if (library != nullptr) {
        AsAddOn([&] { CloseLibrary(library); }); // its detach hook and finalisers run
        library = nullptr;
    }
    if (host != nullptr)
        host->ForgetRegistrations();
    entries = NlEntryTable{};
    startUpCalled = false;
    started = false;
}

bool AddOnModule::Stop(std::string& error) {
    GS::MemoryControl::HostScope hostMemory;
    error.clear();
    if (!IsLoaded())
        return true;
    std::ostringstream problems;
    // The host releases every add-on it initialised, even one whose initialisation failed
    // half-way: what was registered stays registered until then.
    if (startUpCalled) {
        if (std::int32_t code = AsAddOn([&] { return entries.shutDown(); }); code != 0)
            problems << "the release failed with code " << CodeText(code);
    }
    Unload();

    std::size_t blocks = GS::MemoryManager::OutstandingBlocks();
    std::size_t bytes = GS::MemoryManager::OutstandingBytes();
    std::size_t handles = GS::OutstandingHandles();
    if (blocks != baseline.blocks || bytes != baseline.bytes || handles != baseline.handles) {
        if (problems.tellp() > 0)
            problems << "; ";
        auto diff = [](std::size_t now, std::size_t then) {
            return std::to_string(static_cast<long long>(now) - static_cast<long long>(then));
        };
        problems << "after unloading, host memory differs from before loading: "
                 << diff(blocks, baseline.blocks) << " block(s) of " << diff(bytes, baseline.bytes)
                 << " byte(s) and " << diff(handles, baseline.handles) << " handle(s) outstanding";
    }
    const std::size_t internet = nlwin::OpenInternetHandles();
    if (internet != baseline.internetHandles) {
        if (problems.tellp() > 0)
            problems << "; ";
        problems << "after unloading, "
                 << std::to_string(static_cast<long long>(internet) -
                                   static_cast<long long>(baseline.internetHandles))
                 << " internet handle(s) are still open";
    }
    if (problems.tellp() == 0)
        return true;
    error = TextOfPath(path) + ": " + problems.str();
    lastError = error;
    return false;
}

} // namespace nordlint::host
