// The host's dialog manager builds dialogs from the add-on's own resources: the dialog resource
// with its help (names and tooltips), as the resource library reads it.
#pragma once

#include "DG/DialogTemplate.hpp"
#include "RS/RS.hpp"

namespace nordlint::host {

// Dialog `resId` of `module` for the dialog manager; false when the module has no such dialog.
bool LoadResourceDialog(GSResModule module, GSResID resId, DG::DialogTemplate& out);

// While it lives, the dialog manager reads dialogs through LoadResourceDialog, unless another
// loader (a test's own) was registered before: that one stays.
class ResourceDialogs {
public:
    ResourceDialogs();
    ~ResourceDialogs();
    ResourceDialogs(const ResourceDialogs&) = delete;
    ResourceDialogs& operator=(const ResourceDialogs&) = delete;

private:
    bool installed = false;
};

} // namespace nordlint::host
