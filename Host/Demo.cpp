#include "Demo.hpp"

namespace nordlint::host {

const char* DemoScenario() {
    return R"(# A Prague project: the site's grid convergence and the stored north record.
project new
place lat=50.0755 lon=14.4378 north=90
print place
print data
)";
}

} // namespace nordlint::host
