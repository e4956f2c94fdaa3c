#include "Host/Core/AddOnModule.hpp"

#include "Control/HostNetwork.hpp"
#include "Control/MemoryControl.hpp"
#include "GS/MemoryHandle.hpp"
#include "GS/MemoryManager.hpp"
#include "GS/UniString.hpp"
#include "Host/System/FilePath.hpp"
#include "Host/System/ModuleLibrary.hpp"
#include "Host/System/NumberText.hpp"
#include "Host/System/Process.hpp"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace nordlint::host {
namespace {

constexpr GSResID kModuleIdResource = 32500;

// The capacity bounds the search, so a text that fills its whole array without a terminator is
// read to the end of the array and no further. Both counts are UTF-16 code units, not characters.
std::string Utf8Of(const std::uint16_t* text, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && text[n] != 0)
        ++n;
    GS::ByteString bytes = GS::UniString(text, n).ToCStr(GS::CC_UTF8);
    return std::string(bytes.data(), bytes.size());
}

// The cast keeps the bit pattern of a negative code, so it can be compared with the constants in
// the interface header: NL_ERR_ADDON_FAILED reads "-2130313136 (0x81060050)".
std::string CodeText(std::int32_t code) {
    return std::to_string(code) + " (0x" + FormatHex(static_cast<std::uint32_t>(code), 8) + ")";
}

} // namespace

// Covers callers that leave without calling Stop. What Stop finds is discarded here, so a caller
// that wants to hear of leaks has to call it itself, and the host must still exist at this point.
AddOnModule::~AddOnModule() {
    if (IsLoaded()) {
        std::string ignored;
        Stop(ignored);
    }
}

// When the program's own path is unknown, the bare name is returned, and Load then resolves it
// against the current folder.
std::filesystem::path AddOnModule::DefaultModulePath() {
    const std::filesystem::path exe = ProgramPath();
    if (exe.empty())
        return "Nordlint.apx";
    return exe.parent_path() / "Nordlint.apx";
}

// Loading, starting and stopping are the host's work; only the module's own code, run through
// this, allocates as the add-on (and so meets a memory fault aimed at it).
namespace {
// The scope ends with the call, so handling the result is the host's work again. Returning call()
// directly also suits calls without a result, such as closing the library in Unload.
template <typename Call> auto AsAddOn(Call call) {
    GS::MemoryControl::AddOnScope addOnMemory;
    return call();
}
} // namespace

// The way out for failures once path and host are set. The message is built before Unload, which
// leaves path and lastError alone, and the constant false lets callers return the call itself.
bool AddOnModule::Refuse(const std::string& why, std::string& error) {
    error = TextOfPath(path) + ": " + why;
    lastError = error;
    Unload();
    return false;
}

bool AddOnModule::Load(const std::filesystem::path& modulePath, SimHost& simHost, std::string& error) {
    GS::MemoryControl::HostScope hostMemory;
    // Loading twice is refused without touching the loaded module, its baseline or lastError.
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
    // Taken before the library is opened, so that whatever its initialisers allocate and do not
    // give back counts as a difference in Stop.
    baseline = Baseline{GS::MemoryManager::OutstandingBlocks(), GS::MemoryManager::OutstandingBytes(),
                        GS::OutstandingHandles(), nlwin::OpenInternetHandles()};

    std::string why;
    library = AsAddOn([&] { return OpenLibrary(path, why); }); // its initialisers and load hook run
    if (library == nullptr)
        return Refuse("cannot be loaded: " + why, error);
    void* getEntriesAddress = LibraryFunction(library, NL_EXPORT_GET_ENTRIES);
    void* setTableAddress = LibraryFunction(library, NL_EXPORT_SET_TABLE);
    // Both exports are required before either is called, so a library that is no add-on is turned
    // away without running more than its load hook.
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

    // The interface version is settled before the module receives the host's table, so a module
    // built for another version can refuse without having seen it.
    if (std::int32_t code = AsAddOn([&] { return getEntries(NL_ABI_VERSION, &entries); }); code != 0)
        return Refuse("refused the host's interface version: code " + CodeText(code), error);
    // A larger table passes, a shorter one does not. The pointers are checked here because Start
    // and Stop call through them without looking again.
    if (entries.size < sizeof entries || entries.reportAddOnInfo == nullptr ||
        entries.declareInterface == nullptr || entries.startUp == nullptr || entries.shutDown == nullptr)
        return Refuse("handed over an incomplete entry table", error);
    // Calls without a token reach the host that handed the module its table.
    host->MakeCurrent();
    if (std::int32_t code = AsAddOn([&] { return setTable(host->Table()); }); code != 0)
        return Refuse("refused the host's function table: code " + CodeText(code), error);

    host->SetModuleId(moduleId);
    // Preferences are kept per add-on, under its module id.
    host->SetAddOnKey(FormatHex(moduleId.developerId, 8) + "-" + FormatHex(moduleId.localId, 8));
    lastError.clear();
    return true;
}

// Unlike Refuse, this leaves the module loaded, so the caller still has to call Stop.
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
    // A refusing add-on has told nothing of itself: no name line is printed for it.
    if (kind != NL_ADDON_KIND_NORMAL)
        return StartFailed(transcript, "the environment check answered " + CodeText(kind) +
                                           ", not add-on kind " + std::to_string(NL_ADDON_KIND_NORMAL));
    transcript << "addon: " << Utf8Of(environment.name, NL_ENV_NAME_CHARS) << " \u2014 "
               << Utf8Of(environment.description, NL_ENV_DESCRIPTION_CHARS) << "\n";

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

// Each step is guarded, so this also serves a Load that failed half-way. The resources come from
// the module's image and go before the library is closed; the host's registrations and the entry
// table hold addresses inside it, so they are cleared before control returns to the host.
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
    // Problems are collected instead of returned at the first one: a failed release must not
    // prevent the unloading or hide a leak.
    std::ostringstream problems;
    // The host releases every add-on it initialised, even one whose initialisation failed
    // half-way: what was registered stays registered until then.
    if (startUpCalled) {
        if (std::int32_t code = AsAddOn([&] { return entries.shutDown(); }); code != 0)
            problems << "the release failed with code " << CodeText(code);
    }
    Unload();

    // Counted only after Unload, because the module's finalisers and detach hook may still free
    // memory.
    std::size_t blocks = GS::MemoryManager::OutstandingBlocks();
    std::size_t bytes = GS::MemoryManager::OutstandingBytes();
    std::size_t handles = GS::OutstandingHandles();
    // Any difference counts, fewer blocks than before as well as more.
    if (blocks != baseline.blocks || bytes != baseline.bytes || handles != baseline.handles) {
        if (problems.tellp() > 0)
            problems << "; ";
        // Subtracting as signed numbers keeps a drop readable: 3 now against 5 before gives -2
        // instead of a huge unsigned value.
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
