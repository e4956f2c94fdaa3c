// A file that reaches for a header its library must not see: one of the host's levers on the
// platform from the add-on, or a layer of the simulated host from one below it. Built with the
// lower side's include paths it must not compile; with the owner's it must, so that the failure
// is the fence's and not the probe's.
#include NORDLINT_PROBE_HEADER

int NordlintProbe() {
    return 0;
}
