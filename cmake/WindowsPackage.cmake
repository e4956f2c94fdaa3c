include(${CMAKE_CURRENT_LIST_DIR}/WindowsModule.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsPapers.cmake)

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
# The notices of others' code, from the three binaries' link maps (cmake/ThirdPartyNotices.cmake).
# A data set the bundle carries gets its credit as a file in NORDLINT_PACKAGE_DATA_CREDITS.
# (a global property the folder that adds such data appends to:
#   set_property(GLOBAL APPEND PROPERTY NORDLINT_PACKAGE_DATA_CREDITS credit.txt))
get_property(NORDLINT_PACKAGE_DATA_CREDITS GLOBAL PROPERTY NORDLINT_PACKAGE_DATA_CREDITS)
string(REPLACE ";" "$<SEMICOLON>" nordlint_package_credits_arg "${NORDLINT_PACKAGE_DATA_CREDITS}")
set(NORDLINT_NOTICES_TABLE ${PROJECT_SOURCE_DIR}/packaging/notices/libraries.txt)
file(GLOB nordlint_notice_files ${PROJECT_SOURCE_DIR}/packaging/notices/*.txt)
set(nordlint_notices ${CMAKE_BINARY_DIR}/dist/THIRD-PARTY-NOTICES.txt)
set(nordlint_link_maps "Nordlint.apx=$<TARGET_FILE:Nordlint>.map"
    "$<TARGET_FILE_NAME:nordlint_platform>=$<TARGET_FILE:nordlint_platform>.map"
    "nordlint-host.exe=$<TARGET_FILE:nordlint-host>.map")
string(REPLACE ";" "$<SEMICOLON>" nordlint_link_maps_arg "${nordlint_link_maps}")
set(NORDLINT_NOTICES_ARGS -DMAPS=${nordlint_link_maps_arg} -DTABLE=${NORDLINT_NOTICES_TABLE}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${CMAKE_BINARY_DIR} -DLICENSE_NAME=LICENSE.txt)
add_custom_command(OUTPUT ${nordlint_notices}
  COMMAND ${CMAKE_COMMAND} ${NORDLINT_NOTICES_ARGS} -DDATA=${nordlint_package_credits_arg} -DOUT=${nordlint_notices}
          -P ${PROJECT_SOURCE_DIR}/cmake/ThirdPartyNotices.cmake
  DEPENDS Nordlint nordlint-host nordlint_platform ${nordlint_notice_files} ${NORDLINT_PACKAGE_DATA_CREDITS}
          ${PROJECT_SOURCE_DIR}/cmake/ThirdPartyNotices.cmake
  COMMENT "Writing the bundle's third-party notices"
  VERBATIM)
find_program(NORDLINT_PACKAGE_PYTHON3 python3 REQUIRED)
# The entries' time is the last commit's: a new commit packs the bundle again.
set(nordlint_commit_log)
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse --absolute-git-dir OUTPUT_VARIABLE nordlint_git_dir
  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE nordlint_git_rc ERROR_QUIET)
if(nordlint_git_rc EQUAL 0 AND EXISTS ${nordlint_git_dir}/logs/HEAD)
  set(nordlint_commit_log ${nordlint_git_dir}/logs/HEAD)
endif()
add_custom_command(OUTPUT ${NORDLINT_PACKAGE}
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:nordlint-host> -DPLATFORM=$<TARGET_FILE:nordlint_platform>
          -DMODULE=$<TARGET_FILE:Nordlint> -DDEMO=${nordlint_package_demo} -DREADME=${nordlint_package_readme_arg}
          -DSCENARIOS=${nordlint_package_scenario_arg} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
          -DNOTICES=${nordlint_notices} -DPYTHON=${NORDLINT_PACKAGE_PYTHON3} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DOUT=${NORDLINT_PACKAGE}
          -P ${PROJECT_SOURCE_DIR}/cmake/MakePackage.cmake
  DEPENDS Nordlint nordlint-host nordlint_platform ${nordlint_package_readme} ${nordlint_package_demo}
          ${nordlint_package_scenarios} ${PROJECT_SOURCE_DIR}/cmake/MakePackage.cmake
          ${PROJECT_SOURCE_DIR}/cmake/zip-bundle.py ${PROJECT_SOURCE_DIR}/LICENSE ${nordlint_notices}
          ${nordlint_commit_log}
  COMMENT "Packing ${NORDLINT_PACKAGE}"
  VERBATIM)
add_custom_target(nordlint_package ALL DEPENDS ${NORDLINT_PACKAGE})
