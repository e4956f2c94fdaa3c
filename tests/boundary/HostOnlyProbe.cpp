// A file that reaches for a header its library may or may not see: one of the host's levers on the
// platform from the add-on, a root of the add-on or the platform from a layer of the add-on, or a
// layer of the simulated host from one below it. Built with the include paths of a side that may
// not see it, it must not compile; with those of one that may, it must, so that the failure is
// the fence's and not the probe's.
#include NORDLINT_PROBE_HEADER

int NordlintProbe() {
    return 0;
}
