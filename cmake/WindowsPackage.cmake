include(${CMAKE_CURRENT_LIST_DIR}/WindowsModule.cmake)

# The evaluation bundle: build/windows/dist/Nordlint-VERSION-win64.zip, made with every build
# after the module (and its signature, when there is one). scripts/package.sh copies it to dist/.
#
# It is what runs on Windows: the simulated host, our stand-in for the host's libraries, the
# module, the example scenarios and demo.cmd. The module alone cannot load in the host
# application, since it imports the stand-in; a build for the host compiles the same sources
# against the host's development kit (docs/host-kit.md).
set(NORDLINT_PACKAGE ${CMAKE_BINARY_DIR}/dist/Nordlint-${PROJECT_VERSION}-win64.zip)
# The instructions, and while the build's web addresses are placeholders, the note saying so.
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseAddresses.cmake)
nordlint_placeholder_addresses(nordlint_placeholders ${NORDLINT_MANIFEST_URL} ${NORDLINT_PRODUCT_PAGE_URL})
set(nordlint_package_readme ${PROJECT_SOURCE_DIR}/packaging/CTIMNE.txt)
if(nordlint_placeholders)
  list(APPEND nordlint_package_readme ${PROJECT_SOURCE_DIR}/packaging/CTIMNE-adresy.txt)
endif()
set(NORDLINT_PACKAGE_README ${nordlint_package_readme} CACHE INTERNAL "the parts of the bundle's CTIMNE.txt")
string(REPLACE ";" "$<SEMICOLON>" nordlint_package_readme_arg "${nordlint_package_readme}")
set(nordlint_package_demo ${PROJECT_SOURCE_DIR}/packaging/demo.cmd)
# The examples are the scenarios that play without a manifest server (the bundle has none) and
# that show the add-on rather than the scenario runner's own refusals.
file(GLOB nordlint_package_scenarios ${PROJECT_SOURCE_DIR}/tests/scenarios/*.scn)
list(FILTER nordlint_package_scenarios EXCLUDE REGEX "/(update_[^/]*|expect_failure|malformed)\\.scn$")
set(NORDLINT_PACKAGE_SCENARIOS ${nordlint_package_scenarios} CACHE INTERNAL "the bundle's example scenarios")
string(REPLACE ";" "$<SEMICOLON>" nordlint_package_scenario_arg "${nordlint_package_scenarios}")
add_custom_command(OUTPUT ${NORDLINT_PACKAGE}
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:nordlint-host> -DPLATFORM=$<TARGET_FILE:nordlint_platform>
          -DMODULE=$<TARGET_FILE:Nordlint> -DDEMO=${nordlint_package_demo} -DREADME=${nordlint_package_readme_arg}
          -DSCENARIOS=${nordlint_package_scenario_arg} -DOUT=${NORDLINT_PACKAGE}
          -P ${PROJECT_SOURCE_DIR}/cmake/MakePackage.cmake
  DEPENDS Nordlint nordlint-host nordlint_platform ${nordlint_package_readme} ${nordlint_package_demo}
          ${nordlint_package_scenarios} ${PROJECT_SOURCE_DIR}/cmake/MakePackage.cmake
  COMMENT "Packing ${NORDLINT_PACKAGE}"
  VERBATIM)
add_custom_target(nordlint_package ALL DEPENDS ${NORDLINT_PACKAGE})
