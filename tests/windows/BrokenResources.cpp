// A DLL that carries a resource of ours that breaks its layout (see BrokenResources.rc).
extern "C" __declspec(dllexport) int BrokenResourcesCarrier() {
    return 0;
}
