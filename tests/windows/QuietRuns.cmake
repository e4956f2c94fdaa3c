# The Windows host as a person starts it, with no manifest service beside it: runs that use no
# manifest server say nothing of one, the host alone plays the demo without its version check
# and says so in one line, and a scenario that does use the server is told why it has none.
#   cmake -DWINE= -DHOST= -DSCENARIOS= -DWORKDIR= -P QuietRuns.cmake
cmake_minimum_required(VERSION 3.25)
string(RANDOM LENGTH 10 suffix)
set(work ${WORKDIR}/quiet-${suffix})
file(MAKE_DIRECTORY ${work})
unset(ENV{NORDLINT_MANIFEST_SERVICE})
# name | NORDLINT_UPDATE_CHECK | host arguments (',' between) | status | what stdout must hold |
# what stderr must be (regex)
set(cases
  "host_alone|1|--pictures,pictures|0|demo: played without the check for a new version|^$"
  "host_alone_check_off|0|--pictures,pictures|0|demo: played without the check for a new version|^$"
  "demo_without_update|0|--pictures,pictures,--demo-without-update|0|addon: tolvo. Nordlint|^$"
  "scenario_without_server|1|run,${SCENARIOS}/palette.scn|0|addon: tolvo. Nordlint|^$"
  "scenario_with_server|1|run,${SCENARIOS}/update_silent.scn|2|addon: tolvo. Nordlint|^nordlint-host: this scenario plays the check for a new version against a local test server, which this build does not have by itself")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 check)
  list(GET fields 2 args)
  list(GET fields 3 want_rc)
  list(GET fields 4 want_out)
  list(GET fields 5 want_err)
  string(REPLACE "," ";" args "${args}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env NORDLINT_UPDATE_CHECK=${check} LC_ALL=C ${WINE} ${HOST} --profile profile ${args}
    WORKING_DIRECTORY ${work} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc STREQUAL want_rc)
    message(FATAL_ERROR "${name}: ended with ${rc}, not ${want_rc}:\n${out}\n${err}")
  endif()
  string(FIND "${out}" "${want_out}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: printed no '${want_out}':\n${out}")
  endif()
  if(NOT err MATCHES "${want_err}")
    message(FATAL_ERROR "${name}: said on stderr:\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${work})
