#include "AddOnMain/LibraryHooks.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace nordlint {

void AttachLibrary(void* instanceHandle) {
    SetModuleInstance(instanceHandle);
    SetResourceModule(RSInitModuleImageCache(instanceHandle));
}

void DetachLibrary() {
    GSResModule module = ResourceModule();
    if (module != InvalidResModule) {
        RSRemoveModuleImageCache(module);
        RS::ResModuleClosed(module);
    }
    SetResourceModule(InvalidResModule);
    SetModuleInstance(nullptr);
}

} // namespace nordlint

#if defined(_WIN32)

// The C runtime's DLL entry calls DllMain by its C name (process.h declares it so; said here too,
// so that it holds whichever headers come first), never the runtime's empty default.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        nordlint::AttachLibrary(instance);
    else if (reason == DLL_PROCESS_DETACH)
        nordlint::DetachLibrary();
    return TRUE;
}

#else

namespace {

__attribute__((constructor)) void OnLibraryAttach() {
    // The instance handle is the start of this module's image, found from one of its functions.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OnLibraryAttach), &info) != 0)
        nordlint::AttachLibrary(info.dli_fbase);
}

__attribute__((destructor)) void OnLibraryDetach() {
    nordlint::DetachLibrary();
}

} // namespace

#endif
