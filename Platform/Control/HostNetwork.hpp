// The host's side of the WinINet and shell stand-ins, as a real system's administrator would set
// it: an extra trusted authority, a hosts-file entry, the browser. The add-on never uses this.
#pragma once

#include "GS/PlatformExport.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace nlwin {

// Trusts the certificates in `pem` (PEM text) as authorities for every fetch from now on,
// beside the system's trust store, until distrusted. False when the text holds none.
NL_PLATFORM_API bool TrustAuthority(const std::string& pem);
NL_PLATFORM_API void DistrustAuthority(const std::string& pem);

// Connections to `name`, on whatever port the address names, go to 127.0.0.1:`port`, as a hosts
// file entry would send them (and bypassing any proxy). The certificate must still be one for
// `name`.
NL_PLATFORM_API void MapHostName(const std::string& name, std::uint16_t port);
NL_PLATFORM_API void UnmapHostName(const std::string& name);

// The WinINet stand-in opens libcurl at its first InternetOpenA, by the library's own name unless
// this named another before (a name that does not open makes every request fail, as without a
// network). Not for Windows, whose WinINet is the system's.
NL_PLATFORM_API void OpenCurlAs(const std::string& library);

// Sessions and requests not yet closed.
NL_PLATFORM_API std::size_t OpenInternetHandles();

// Receives each address ShellExecuteA opens; without a recorder nothing opens it. Returns the
// recorder that was set before.
using ShellOpenRecorder = std::function<void(const std::string& address)>;
NL_PLATFORM_API ShellOpenRecorder SetShellOpenRecorder(ShellOpenRecorder recorder);

// Hands the recorder what the system's shell opened since the last call, once the programs it
// started for that have ended. The stand-in's shell hands each address over as it opens it, so
// this does nothing there; on Windows the program registered for https addresses is what sees
// them, and a test registers one that appends each to the file NORDLINT_OPENED_LOG names.
NL_PLATFORM_API void CollectShellOpenings();

} // namespace nlwin
