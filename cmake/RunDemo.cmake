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
foreach(picture palette-1-opened palette-2-typed palette-3-dragging palette-4-true-north
                palette-5-view-choice palette-6-dark update-1-announced)
  if(NOT EXISTS ${folder}/${picture}.svg)
    message(FATAL_ERROR "the demo wrote no picture ${picture}.svg into ${folder}")
  endif()
endforeach()
