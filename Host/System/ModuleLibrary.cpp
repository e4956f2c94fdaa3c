#include "Host/System/ModuleLibrary.hpp"

#include "Host/System/WholeFile.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace nordlint::host {

#if defined(_WIN32)

namespace {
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
} // namespace

// The module's own folder is searched for what it imports, not the host's.
void* OpenLibrary(const std::filesystem::path& path, std::string& why) {
    FileProblem problem{};
    if (!IsRegularFile(path, problem, why))
        return nullptr;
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

#else

void* OpenLibrary(const std::filesystem::path& path, std::string& why) {
    // The loader would wait for ever on a pipe; anything but a file is refused in words, as on
    // Windows.
    FileProblem problem{};
    if (!IsRegularFile(path, problem, why))
        return nullptr;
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

#endif

} // namespace nordlint::host
