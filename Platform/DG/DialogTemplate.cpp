#include "DG/DialogTemplate.hpp"

namespace DG {
namespace {
DialogTemplateLoader registeredLoader = nullptr;
}

DialogTemplateLoader SetDialogTemplateLoader(DialogTemplateLoader loader) {
    DialogTemplateLoader previous = registeredLoader;
    registeredLoader = loader;
    return previous;
}

bool LoadDialogTemplate(GSResModule module, GSResID resId, DialogTemplate& out) {
    return registeredLoader != nullptr && registeredLoader(module, resId, out);
}

} // namespace DG
