# Plays one scenario and compares its transcript (see tests/scenarios/CMakeLists.txt). What went
# wrong is printed as it is: the transcript's differences as a unified diff, the program's errors
# as it wrote them.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(STRINGS ${SCENARIO} first LIMIT_COUNT 1)
set(want_exit 0)
if(first MATCHES "^# exit: ([0-9]+)")
  set(want_exit ${CMAKE_MATCH_1})
endif()
get_filename_component(scenario_name ${SCENARIO} NAME)
get_filename_component(expected_name ${EXPECTED} NAME)
configure_file(${SCENARIO} ${WORKDIR}/${scenario_name} COPYONLY)
execute_process(COMMAND ${HOST} --profile ${WORKDIR}/profile run ${scenario_name}
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(WRITE ${WORKDIR}/transcript.txt "${out}")

# message() without a mode prints its text as it is; the error modes re-wrap it and double the
# spaces after full stops, so the one error at the end says no more than which scenario failed.
set(why "")
if(NOT EXISTS ${EXPECTED})
  message("${out}")
  set(why "there is no ${expected_name}; the transcript above is what this run printed")
else()
  file(READ ${EXPECTED} want)
  if(NOT out STREQUAL want)
    execute_process(COMMAND diff -u --label ${expected_name} --label "${scenario_name} as played"
      ${EXPECTED} ${WORKDIR}/transcript.txt OUTPUT_VARIABLE difference)
    string(REGEX REPLACE "\n$" "" difference "${difference}")
    message("${difference}")
    set(why "the transcript differs from ${expected_name} (- expected, + as played)")
  elseif(NOT rc EQUAL want_exit)
    set(why "exit status ${rc}, expected ${want_exit}")
  endif()
endif()
if(NOT why STREQUAL "")
  if(NOT err STREQUAL "")
    string(REGEX REPLACE "\n$" "" err "${err}")
    message("standard error of ${scenario_name}:\n${err}")
  endif()
  message("${scenario_name}: ${why}")
  message(FATAL_ERROR "scenario ${scenario_name} failed")
endif()
