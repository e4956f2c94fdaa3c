# The add-on module Nordlint.apx: the load hooks, the embedded resources and the entry points
# over the add-on's code. It exports exactly the kit's two table functions.

if(NOT DEFINED NORDLINT_ENTRY_SOURCES)
  set(NORDLINT_ENTRY_SOURCES ${CMAKE_CURRENT_LIST_DIR}/EntryPoints.cpp)
endif()

add_library(Nordlint MODULE
  ${CMAKE_CURRENT_LIST_DIR}/LibraryHooks.cpp
  ${NORDLINT_ENTRY_SOURCES}
)
target_link_libraries(Nordlint PRIVATE nordlint_resources nordlint_addonmain ${nordlint_addonmain_private_deps})
set_target_properties(Nordlint PROPERTIES
  PREFIX ""
  OUTPUT_NAME "Nordlint"
  SUFFIX ".apx"
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)

# Nothing in the module calls the two exports, so they must be pulled out of the kit's archive
# by name (on PE targets too, where their dllexport marks them for export).
target_link_options(Nordlint PRIVATE
  LINKER:--undefined=GetExportedFuncAddrs
  LINKER:--undefined=SetImportedFuncAddrs
  LINKER:--no-undefined)

# Authenticode, when the build names a certificate (Windows only).
nordlint_sign_module(Nordlint)

if(NOT WIN32)
  # An anonymous version node: it exports the two functions and nothing else, not even a
  # version name.
  set(nordlint_export_map ${CMAKE_CURRENT_BINARY_DIR}/Nordlint.exports.map)
  file(CONFIGURE OUTPUT ${nordlint_export_map} CONTENT
"{
  global:
    GetExportedFuncAddrs;
    SetImportedFuncAddrs;
  local:
    *;
};
")
  target_link_options(Nordlint PRIVATE LINKER:--version-script=${nordlint_export_map})
  set_property(TARGET Nordlint APPEND PROPERTY LINK_DEPENDS ${nordlint_export_map})
endif()
