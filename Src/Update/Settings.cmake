# The two web addresses of the update check are settings of the build, compiled in: the add-on
# reads no file or environment for them. The dialog's link shows the product page without its
# scheme and its leading "www.".
# The resources read the link label too (the update dialog's link item), so they include this
# file before the add-on's folders do.
include_guard(GLOBAL)
set(NORDLINT_MANIFEST_URL "https://tolvo.example/nordlint/verze.json"
    CACHE STRING "HTTPS address of the version manifest the update check fetches")
set(NORDLINT_PRODUCT_PAGE_URL "https://www.tolvo.example/nordlint"
    CACHE STRING "Address of the product page the update dialog links to")

foreach(setting NORDLINT_MANIFEST_URL NORDLINT_PRODUCT_PAGE_URL)
  if(NOT ${setting} MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~/%?&=+:@!$,;*-]*)?$")
    message(FATAL_ERROR "${setting} must be an https address without quotes or spaces: '${${setting}}'")
  endif()
endforeach()
string(REGEX REPLACE "^https://([^/:]+).*$" "\\1" NORDLINT_MANIFEST_HOST "${NORDLINT_MANIFEST_URL}")
string(REGEX REPLACE "^https://" "" NORDLINT_LINK_LABEL "${NORDLINT_PRODUCT_PAGE_URL}")
string(REGEX REPLACE "^[Ww][Ww][Ww]\\." "" NORDLINT_LINK_LABEL "${NORDLINT_LINK_LABEL}")

set(nordlint_update_settings_dir ${CMAKE_BINARY_DIR}/generated/update-settings)
file(CONFIGURE OUTPUT ${nordlint_update_settings_dir}/UpdateSettings/UpdateAddresses.hpp CONTENT
"// Generated from the build settings NORDLINT_MANIFEST_URL and NORDLINT_PRODUCT_PAGE_URL.
#pragma once

namespace nordlint::settings {

constexpr const char* ManifestUrl = \"@NORDLINT_MANIFEST_URL@\";
constexpr const char* ManifestHost = \"@NORDLINT_MANIFEST_HOST@\";
constexpr const char* ProductPageUrl = \"@NORDLINT_PRODUCT_PAGE_URL@\";
constexpr const char* LinkLabel = \"@NORDLINT_LINK_LABEL@\";

} // namespace nordlint::settings
" @ONLY)

# The add-on's update code and the host (whose manifest server answers for that host name) read
# them as #include "UpdateSettings/UpdateAddresses.hpp"; the update code also names the add-on by
# its module id.
add_library(nordlint_update_settings INTERFACE)
target_include_directories(nordlint_update_settings INTERFACE ${nordlint_update_settings_dir})
target_link_libraries(nordlint_update_settings INTERFACE nordlint_resource_ids)
