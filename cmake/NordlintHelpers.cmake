# nordlint_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest program per behaviour group; each case becomes a CTest test. The label
# "threads" marks the groups whose code runs on more than one thread; the test command runs those
# under ThreadSanitizer. In a cross build
# the program is one CTest test run under wine: listing its cases would need wine at build time.
function(nordlint_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  nordlint_test_code(${T_NAME})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    nordlint_wine_test(${T_NAME} "NORDLINT_BIN=${CMAKE_BINARY_DIR}/bin")
  else()
    # A case of a table is named Prefix/Suite.Case/name by its name generator alone: the printed
    # parameter stays in the failure's output, out of the CTest name.
    gtest_discover_tests(${T_NAME} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "NORDLINT_BIN=${CMAKE_BINARY_DIR}/bin" LABELS "${T_LABELS}")
  endif()
endfunction()

# nordlint_test_code(target): the test program's own sources (those under tests/) are compiled
# with NORDLINT_TEST_CODE_OPTIONS, share one precompiled GoogleTest header (with the strings'
# printers of tests/support/TextPrinters.hpp) and are compiled a few at a time as one unit. They are most of what the test programs compile, and they only drive the
# product code, which every source outside tests/ (the add-on's entry sources compiled into a test
# program included) keeps at its build type's optimisation and instrumentation.
set(NORDLINT_TEST_CODE_OPTIONS -O0 -Winvalid-pch CACHE STRING
  "Compile options for the test programs' own sources (after the build type's)")
option(NORDLINT_TEST_UNITY "Compile each test program's own sources as one unit" ON)
function(nordlint_test_code target)
  set(options ${NORDLINT_TEST_CODE_OPTIONS})
  if(NORDLINT_FUZZ)
    # libFuzzer's coverage counts only in what the fuzzers run: the test programs (the product
    # sources compiled into them too) go without it; their sanitizers stay.
    list(APPEND options -fno-sanitize=fuzzer-no-link)
  endif()
  if(NOT TARGET nordlint_test_pch)
    # The header's one holder: an empty program built like every test program.
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/nordlint_test_pch.cpp CONTENT "")
    add_executable(nordlint_test_pch EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/nordlint_test_pch.cpp)
    target_link_libraries(nordlint_test_pch PRIVATE GTest::gtest GTest::gtest_main)
    target_compile_options(nordlint_test_pch PRIVATE ${options})
    # The strings' printers first: GoogleTest must not have printed a string before them.
    target_precompile_headers(nordlint_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TextPrinters.hpp
      <gtest/gtest.h>)
    # Compiled without the cache: ccache answered a changed header list with the previous header.
    set_target_properties(nordlint_test_pch PROPERTIES CXX_COMPILER_LAUNCHER "")
  endif()
  target_compile_options(${target} PRIVATE ${options})
  target_precompile_headers(${target} REUSE_FROM nordlint_test_pch)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${NORDLINT_TEST_UNITY})
  # The product's sources get their build type's optimisation back (a source with options of its
  # own also stays out of the unit).
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  string(REGEX MATCHALL "-O[0-9sgz]?" levels "${CMAKE_CXX_FLAGS_${config}}")
  set(optimisation -O0)
  if(levels)
    list(GET levels -1 optimisation)
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE)
    string(FIND "${path}" "${PROJECT_SOURCE_DIR}/tests/" at)
    if(NOT at EQUAL 0)
      set_property(SOURCE ${source} PROPERTY COMPILE_OPTIONS ${optimisation})
      set_property(SOURCE ${source} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# nordlint_wine_test(test [VAR=VALUE ...])
# The test runs Windows programs: in the test run's one wine prefix (made by the fixture in
# tests/windows), with wine's own diagnostics off, and with the given environment besides.
set(NORDLINT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
function(nordlint_wine_test test)
  set(environment "WINEPREFIX=${NORDLINT_WINEPREFIX}" "WINEDEBUG=-all" ${ARGN})
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine_prefix ENVIRONMENT "${environment}")
endfunction()

# nordlint_folder_library(NAME lib FOLDER Src/North [FULL_PATH] [UNITY] [EXCLUDE file.cpp ...] [DEPS lib ...]
#                         [PRIVATE_DEPS lib ...])
# One library per folder of the add-on, built from every .cpp in it (the glob is checked again
# at each build, so a new file needs no edit here). Its headers are reachable only as
# "<Folder>/Name.hpp" through a staging folder that holds a link to this one folder, so code sees
# exactly the folders of the libraries it links: a layer that includes one it must not depend on
# does not compile. FULL_PATH: reached as "Host/Core/Name.hpp" instead, for a folder of a folder.
# UNITY: its sources are compiled as one unit (the simulated host's folders: many small files over
# the same headers, built again by every preset). DEPS are linked PUBLIC: what the folder's own
# headers include, so whoever includes them sees these too; PRIVATE_DEPS only its sources see.
function(nordlint_folder_library)
  cmake_parse_arguments(L "FULL_PATH;UNITY" "NAME;FOLDER" "EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${L_FOLDER}/*.cpp)
  foreach(excluded ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${L_FOLDER}/${excluded})
  endforeach()
  add_library(${L_NAME} STATIC ${sources})
  if(L_UNITY)
    set_target_properties(${L_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  if(L_FULL_PATH)
    nordlint_stage_include(${L_NAME} ${L_FOLDER} FULL_PATH)
  else()
    nordlint_stage_include(${L_NAME} ${L_FOLDER})
  endif()
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
endfunction()

# nordlint_reach_stage(target stage): the target and whoever links it include from the staging
# folder (an interface library only passes it on).
function(nordlint_reach_stage target stage)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${stage})
  else()
    target_include_directories(${target} PUBLIC ${stage})
  endif()
endfunction()

# nordlint_stage_include(target folder [FULL_PATH]): the target and whoever links it include the
# folder's headers as "<Folder>/Name.hpp" (with FULL_PATH as "<folder>/Name.hpp", the folder's whole
# path from the source root), and nothing else of the tree through this path.
function(nordlint_stage_include target folder)
  if(ARGV2 STREQUAL "FULL_PATH")
    set(leaf ${folder})
  else()
    get_filename_component(leaf ${folder} NAME)
  endif()
  set(stage ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${stage}/${leaf} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${stage}/${leaf})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${stage}/${leaf} SYMBOLIC)
  endif()
  nordlint_reach_stage(${target} ${stage})
endfunction()

# nordlint_stage_header(target folder header): like nordlint_stage_include, but of the folder only
# the one header is reached ("<Folder>/header"), for a folder whose headers go to different users.
function(nordlint_stage_header target folder header)
  get_filename_component(leaf ${folder} NAME)
  set(stage ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${stage}/${leaf})
  if(NOT EXISTS ${stage}/${leaf}/${header})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${stage}/${leaf}/${header} SYMBOLIC)
  endif()
  nordlint_reach_stage(${target} ${stage})
endfunction()

# nordlint_sign_module(target): on Windows, when NORDLINT_SIGN_PKCS12 names a code-signing
# certificate, every link of the target is followed by its Authenticode signature.
set(NORDLINT_SIGN_PKCS12 "" CACHE FILEPATH
  "Windows: a PKCS#12 file with the certificate and key that sign the module (empty: unsigned)")
set(NORDLINT_SIGN_PASSWORD_FILE "" CACHE FILEPATH "Windows: a file whose first line is that file's password")
set(NORDLINT_SIGN_TIMESTAMP_URL "" CACHE STRING
  "Windows: an RFC 3161 time-stamp service for the signature (empty: no time stamp)")
function(nordlint_sign_module target)
  if(NOT WIN32 OR NOT NORDLINT_SIGN_PKCS12)
    return()
  endif()
  if(NOT NORDLINT_SIGN_PASSWORD_FILE)
    message(FATAL_ERROR "NORDLINT_SIGN_PKCS12 is set, NORDLINT_SIGN_PASSWORD_FILE is not")
  endif()
  find_program(NORDLINT_OSSLSIGNCODE osslsigncode REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOSSLSIGNCODE=${NORDLINT_OSSLSIGNCODE} -DFILE=$<TARGET_FILE:${target}>
            -DPKCS12=${NORDLINT_SIGN_PKCS12} -DPASSWORD_FILE=${NORDLINT_SIGN_PASSWORD_FILE}
            -DTIMESTAMP_URL=${NORDLINT_SIGN_TIMESTAMP_URL} -P ${PROJECT_SOURCE_DIR}/cmake/SignModule.cmake
    COMMENT "Signing $<TARGET_FILE_NAME:${target}>"
    VERBATIM)
endfunction()

# nordlint_open_at_run_time(TARGET target LIBRARY imported-target DEFINE MACRO SONAME_VARIABLE VAR)
# For a library `target` opens with dlopen at its first use rather than links: its headers without
# its link, the dynamic loader's library, MACRO defined as the soname of the library compiled
# against (read off it with readelf), and that soname in the cache variable VAR for the native
# notices (cmake/NativeNotices.cmake).
function(nordlint_open_at_run_time)
  cmake_parse_arguments(O "" "TARGET;LIBRARY;DEFINE;SONAME_VARIABLE" "" ${ARGN})
  find_program(NORDLINT_READELF readelf REQUIRED)
  get_target_property(file ${O_LIBRARY} LOCATION)
  execute_process(COMMAND ${NORDLINT_READELF} -d ${file} OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "\\(SONAME\\)[^[]*\\[([^]]+)\\]")
    message(FATAL_ERROR "no soname in ${file}")
  endif()
  set(${O_SONAME_VARIABLE} ${CMAKE_MATCH_1} CACHE INTERNAL "the soname ${O_TARGET} opens ${O_LIBRARY} by")
  target_compile_definitions(${O_TARGET} PRIVATE ${O_DEFINE}="${CMAKE_MATCH_1}")
  target_include_directories(${O_TARGET} PRIVATE $<TARGET_PROPERTY:${O_LIBRARY},INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${O_TARGET} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
