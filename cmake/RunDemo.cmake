# Plays the built-in demo (see tests/scenarios/CMakeLists.txt): every expectation must hold,
# nothing may leak, and the pictures it names in its output must be there.
file(REMOVE_RECURSE ${WORKDIR})
execute_process(COMMAND ${HOST} --profile ${WORKDIR}/profile --pictures ${WORKDIR}/pictures
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the demo ended with ${rc}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "pictures: ([^\n]*)\n")
  message(FATAL_ERROR "the demo does not say where its pictures are:\n${out}")
endif()
set(folder ${CMAKE_MATCH_1})
foreach(step 1-opened 2-typed 3-dragging 4-true-north 5-view-choice 6-dark)
  if(NOT EXISTS ${folder}/palette-${step}.svg)
    message(FATAL_ERROR "the demo wrote no picture palette-${step}.svg into ${folder}")
  endif()
endforeach()
