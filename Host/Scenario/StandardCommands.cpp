/*
 * Builds one registry on first use and shares it, adding the runner's rows last because they copy
 * the others' names.
 */
#include "Host/Scenario/StandardCommands.hpp"

namespace nordlint::host::scenario {

const Registry& StandardRegistry() {
    static const Registry registry = [] {
        Registry r;
        AddProjectCommands(r);
        AddUiCommands(r);
        AddViewCommands(r);
        AddUpdateCommands(r);
        AddRunnerCommands(r);
        return r;
    }();
    return registry;
}

} // namespace nordlint::host::scenario
