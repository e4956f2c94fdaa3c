// An add-on file that reaches for one of the host's levers on the platform. Built with the
// add-on's include paths it must not compile; with the host's it must, so that the failure is
// the fence's and not the probe's.
#include NORDLINT_PROBE_HEADER

int NordlintProbe() {
    return 0;
}
