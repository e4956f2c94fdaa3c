#include "Update/UpdateConfig.hpp"

#include "Resources/ModuleId.hpp"
#include "Update/SkippedVersion.hpp"
#include "Update/UpdateCommand.hpp"
#include "UpdateSettings/UpdateAddresses.hpp"

namespace tolvo::update {

constexpr std::int16_t kUpdateDialogResource = 32620;

const UpdateConfig BuiltInUpdateConfig = {
    nordlint::settings::ManifestUrl,
    nordlint::settings::ProductPageUrl,
    nordlint::settings::LinkLabel,
    "tolvo. Nordlint",
    "0.1",
    {NordlintDeveloperId, NordlintAddOnId},
    UpdateCommandCode,
    kUpdateDialogResource,
    &loadSkippedVersion,
    &storeSkippedVersion,
};

} // namespace tolvo::update
