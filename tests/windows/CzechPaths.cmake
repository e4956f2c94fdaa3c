# Plays one session whose every path holds Czech letters and dashes on the Windows host under
# wine and on the native one, each in a folder of its own, and fails unless each file appears
# under its exact name (listed here, on Linux, as UTF-8), both print the same, end with the same
# status and store the same bytes. The names of the project file and the picture are the
# scenario's own; the folders are these:
#   the scenario's folder  "Projekty – Řečkovice"      (run FILE)
#   the module's folder    "Doplňky"                   (--module PATH)
#   the profile            "Profil – Jiří Šťastný"     (--profile DIR, or the user's name, which
#                                                       %APPDATA% holds)
#   -DWINE= -DHOST= (the .exe) -DNATIVE_HOST= -DMODULE= -DNATIVE_MODULE= -DSCENARIO=
#   -DPROBE=             the code page probe (.exe)
#   -DCODE_PAGE=N        the code page the test's locale must give the Windows side
#   -DWORKBASE=          a folder of this run's own is made in it and removed
#   -DPROFILE=option     the profile is named with --profile
#   -DPROFILE=appdata    no --profile: the Windows side runs as the user "Profil – Jiří Šťastný N"
#                        (N the code page) and keeps it in %APPDATA%, the native side in
#                        $XDG_CONFIG_HOME. Wine takes the user's folders from the session the
#                        prefix was made in, so this side gets a prefix of its own, made for that
#                        user with -DPREFIX_SCRIPT= (wine-prefix.sh) and -DWINESERVER=, and removed.
cmake_minimum_required(VERSION 3.25)

set(scenario_folder "Projekty – Řečkovice")
set(scenario_name "Řečkovice – studie.scn")
set(module_folder "Doplňky")
set(profile_folder "Profil – Jiří Šťastný")
get_filename_component(module_name ${MODULE} NAME)
file(READ ${SCENARIO} scenario_text)
string(REGEX MATCH "project save \"([^\"]+)\"" found "${scenario_text}")
set(project_file "${CMAKE_MATCH_1}")
string(REGEX MATCH "render \"([^\"]+)\"" found "${scenario_text}")
set(picture_file "${CMAKE_MATCH_1}")
if(project_file STREQUAL "" OR picture_file STREQUAL "")
  message(FATAL_ERROR "${SCENARIO} saves no project or renders no picture under a quoted name")
endif()

string(RANDOM LENGTH 10 suffix)
set(workdir "${WORKBASE}/czech-paths-${CODE_PAGE}-${PROFILE}-${suffix}")
file(MAKE_DIRECTORY "${workdir}")
set(user_name "${profile_folder} ${CODE_PAGE}")
set(wine ${WINE})
if(PROFILE STREQUAL "appdata")
  set(prefix "${workdir}/prefix")
  set(user_folder "${prefix}/drive_c/users/${user_name}")
  set(wine ${CMAKE_COMMAND} -E env "USER=${user_name}" "WINEPREFIX=${prefix}" ${WINE})
endif()

set(prefix_made OFF)
function(remove_prefix)
  if(prefix_made)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "USER=${user_name}" bash ${PREFIX_SCRIPT} remove "${prefix}"
                            ${WINE} ${WINESERVER})
  endif()
endfunction()

function(fail text)
  remove_prefix()
  file(REMOVE_RECURSE "${workdir}")
  message(FATAL_ERROR "${text}")
endfunction()

if(PROFILE STREQUAL "appdata")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "USER=${user_name}" bash ${PREFIX_SCRIPT} create "${prefix}"
                          ${WINE} ${WINESERVER} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("no prefix for the user ${user_name}: ${err}")
  endif()
  set(prefix_made ON)
endif()

execute_process(COMMAND ${wine} ${PROBE} OUTPUT_VARIABLE code_page ERROR_VARIABLE err RESULT_VARIABLE rc)
string(STRIP "${code_page}" code_page)
if(code_page STREQUAL "" AND PROFILE STREQUAL "appdata")
  # Once, under two test runs' load, wine ran nothing in the prefix just made (no output at all);
  # that is the prefix's start, not a code page, so the probe gets one more try, said in the log.
  string(STRIP "${err}" err)
  message(STATUS "the code page probe printed nothing (it ended with ${rc}; its stderr: ${err}); once more")
  execute_process(COMMAND ${wine} ${PROBE} OUTPUT_VARIABLE code_page ERROR_VARIABLE err RESULT_VARIABLE rc)
  string(STRIP "${code_page}" code_page)
endif()
if(NOT code_page STREQUAL CODE_PAGE)
  string(STRIP "${err}" err)
  fail("the test's locale gave Windows programs code page '${code_page}', not ${CODE_PAGE} (the probe ended with ${rc}; its stderr: ${err})")
endif()

function(run_side side)
  set(dir "${workdir}/${side}")
  file(MAKE_DIRECTORY "${dir}/${scenario_folder}" "${dir}/${module_folder}")
  file(COPY_FILE ${SCENARIO} "${dir}/${scenario_folder}/${scenario_name}")
  set(args)
  if(side STREQUAL "native")
    file(COPY_FILE ${NATIVE_MODULE} "${dir}/${module_folder}/${module_name}")
    set(command ${NATIVE_HOST})
    if(PROFILE STREQUAL "appdata")
      set(command ${CMAKE_COMMAND} -E env "XDG_CONFIG_HOME=${dir}/${profile_folder}" ${NATIVE_HOST})
    endif()
  else()
    file(COPY_FILE ${MODULE} "${dir}/${module_folder}/${module_name}")
    set(command ${wine} ${HOST})
  endif()
  if(PROFILE STREQUAL "option")
    list(APPEND args --profile "${profile_folder}")
  endif()
  list(APPEND args --module "${module_folder}/${module_name}" run "${scenario_folder}/${scenario_name}")
  execute_process(COMMAND ${command} ${args} WORKING_DIRECTORY "${dir}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  string(REPLACE "\r\n" "\n" out "${out}")
  file(WRITE "${workdir}/${side}.out" "${out}")
  set(${side}_out "${out}" PARENT_SCOPE)
  set(${side}_err "${err}" PARENT_SCOPE)
  set(${side}_rc "${rc}" PARENT_SCOPE)
endfunction()

run_side(native)
run_side(windows)

if(NOT windows_out STREQUAL native_out)
  execute_process(COMMAND diff -u "${workdir}/native.out" "${workdir}/windows.out" OUTPUT_VARIABLE d)
  fail("the Windows host printed otherwise than the native one:\n${d}\nWindows stderr:\n${windows_err}")
endif()
if(NOT windows_rc STREQUAL native_rc OR NOT native_rc STREQUAL "0")
  fail("the Windows host ended with ${windows_rc}, the native one with ${native_rc}\n"
       "Windows stderr:\n${windows_err}\nnative stderr:\n${native_err}")
endif()

# The Windows side's profile from %APPDATA% is moved beside its other files, where the native
# side has its own, so both are compared alike.
if(PROFILE STREQUAL "appdata")
  set(kept "${user_folder}/AppData/Roaming/nordlint-host")
  if(NOT IS_DIRECTORY "${kept}")
    file(GLOB_RECURSE anywhere RELATIVE "${prefix}/drive_c/users" "${prefix}/drive_c/users/*.prefs")
    fail("no profile folder ${kept}; the users' folders hold: ${anywhere}")
  endif()
  file(MAKE_DIRECTORY "${workdir}/windows/${profile_folder}")
  file(RENAME "${kept}" "${workdir}/windows/${profile_folder}/nordlint-host")
  remove_prefix()
  set(prefix_made OFF)
endif()

file(GLOB_RECURSE native_files RELATIVE "${workdir}/native" "${workdir}/native/*")
file(GLOB_RECURSE windows_files RELATIVE "${workdir}/windows" "${workdir}/windows/*")
list(SORT native_files)
list(SORT windows_files)
foreach(name "${scenario_folder}/${picture_file}" "${scenario_folder}/${project_file}" "${module_folder}/${module_name}")
  if(NOT name IN_LIST windows_files)
    fail("the Windows host stored no file '${name}'; it stored: ${windows_files}")
  endif()
endforeach()
set(profile_files ${windows_files})
list(FILTER profile_files INCLUDE REGEX "^${profile_folder}/")
if(profile_files STREQUAL "")
  fail("the Windows host kept no preferences in '${profile_folder}'; it stored: ${windows_files}")
endif()
if(NOT native_files STREQUAL windows_files)
  fail("the hosts stored different files:\nnative:  ${native_files}\nWindows: ${windows_files}")
endif()
foreach(f IN LISTS native_files)
  if(f STREQUAL "${module_folder}/${module_name}")
    continue() # each side's own build
  endif()
  file(SHA256 "${workdir}/native/${f}" a)
  file(SHA256 "${workdir}/windows/${f}" b)
  if(NOT a STREQUAL b)
    fail("${f} differs between the native and the Windows host")
  endif()
endforeach()
file(REMOVE_RECURSE "${workdir}")
list(LENGTH native_files stored)
message(STATUS "code page ${CODE_PAGE}: same output and ${stored} file(s) under their exact names")
