/*
 * Binds the version check to this add-on through one constant table of addresses, texts, command
 * identity and skipped-version functions.
 */
#include "Update/UpdateConfig.hpp"

#include "ResourceIds/DialogItems.hpp"
#include "Resources/AddOnVersion.hpp"
#include "Resources/ModuleId.hpp"
#include "Update/SkippedVersion.hpp"
#include "Update/UpdateCommand.hpp"
#include "UpdateSettings/UpdateAddresses.hpp"

namespace tolvo::update {

// The values are matched by position, so their order must follow the members of UpdateConfig.
const UpdateConfig BuiltInUpdateConfig = {
    nordlint::settings::ManifestUrl,
    nordlint::settings::ProductPageUrl,
    nordlint::settings::LinkLabel,
    "tolvo. Nordlint",
    nordlint::AddOnVersion,
    {NordlintDeveloperId, NordlintAddOnId},
    UpdateCommandCode,
    nordlint::res::UpdateDialog::ResourceId,
    &loadSkippedVersion,
    &storeSkippedVersion,
};

} // namespace tolvo::update
