# The papers of the host and the platform DLL, as the module has its own (Resources/): a version
# resource with the project's version, maker and copyright; the host also an application
# manifest (packaging/windows/nordlint-host.manifest) and the add-on's icon.
#
# The manifest names the Windows versions the host is for, takes paths longer than MAX_PATH and
# runs without elevation. It declares no DPI awareness, since the host opens no window of its own,
# and not the UTF-8 code page: the host keeps its text as UTF-8 itself over the wide functions,
# while msvcrt's locales (--locale "", "Czech") know no UTF-8 code page, and the module, which a
# host application loads under whatever code page that has, is tested here under 1250 and 1252.
file(STRINGS ${PROJECT_SOURCE_DIR}/Resources/Nordlint.res.txt nordlint_vers REGEX "^VERS ")
string(REGEX MATCH "company \"([^\"]+)\"" found "${nordlint_vers}")
set(PAPERS_COMPANY "${CMAKE_MATCH_1}")
set(PAPERS_PRODUCT "${PAPERS_COMPANY} ${PROJECT_NAME}")
set(PAPERS_NUMBERS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
set(PAPERS_NUMBERS_DOTTED "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
set(nordlint_papers_dir ${CMAKE_BINARY_DIR}/generated/papers)

# nordlint_papers(TARGET FILE DESCRIPTION INTERNAL TYPE [MANIFEST] [ICON FILE])
function(nordlint_papers target file description internal type)
  cmake_parse_arguments(P "MANIFEST" "ICON" "" ${ARGN})
  set(PAPERS_FILE ${file})
  set(PAPERS_DESCRIPTION ${description})
  set(PAPERS_INTERNAL ${internal})
  set(PAPERS_TYPE ${type})
  set(PAPERS_EXTRA "")
  if(P_MANIFEST)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/nordlint-host.manifest
                   ${nordlint_papers_dir}/${target}.manifest @ONLY)
    string(APPEND PAPERS_EXTRA "1 24 \"${nordlint_papers_dir}/${target}.manifest\"\n")
  endif()
  if(P_ICON)
    string(APPEND PAPERS_EXTRA "1 ICON \"${P_ICON}\"\n")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/papers.rc.in ${nordlint_papers_dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${nordlint_papers_dir}/${target}.rc)
  if(P_ICON)
    # The icon is written with the module's resource script, which the build knows as an output.
    set_source_files_properties(${nordlint_papers_dir}/${target}.rc TARGET_DIRECTORY ${target} PROPERTIES
      OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/generated/resources/NordlintResources.rc)
  endif()
endfunction()

nordlint_papers(nordlint-host nordlint-host.exe "Nordlint's simulated host application" nordlint-host 1
  MANIFEST ICON ${CMAKE_BINARY_DIR}/generated/resources/NordlintResources.rc.icon1.ico)
nordlint_papers(nordlint_platform ${CMAKE_SHARED_LIBRARY_PREFIX}nordlint_platform${CMAKE_SHARED_LIBRARY_SUFFIX} "Nordlint's stand-in for the host application's libraries"
  nordlint_platform 2)
