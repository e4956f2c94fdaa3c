#include "Update/UpdateCommand.hpp"

namespace tolvo::update {

// No version check runs yet, so nothing is ever pending and the command has nothing to show.
std::int32_t handleUpdateCommand(NlHandle, void*, std::uint8_t) noexcept {
    return 0;
}

void startUpdateCheck() {}
void stopUpdateCheck() {}

} // namespace tolvo::update
