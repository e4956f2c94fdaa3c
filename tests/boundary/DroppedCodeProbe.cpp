// A call that drops a host code without saying why. Built as it is, it must not compile; built
// with NORDLINT_PROBE_SAYS_WHY it casts the code away with a reason, which must compile, so that
// the failure is the refusal's and not the probe's.
#include "HostOps/HostOps.hpp"

void NordlintProbe() {
#ifdef NORDLINT_PROBE_SAYS_WHY
    // The probe has no use for the answer.
    static_cast<void>(nordlint::hostops::KeepLoaded(true));
#else
    nordlint::hostops::KeepLoaded(true);
#endif
}
