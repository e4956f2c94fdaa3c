# Plays the built-in demo (see tests/scenarios/CMakeLists.txt): every expectation must hold,
# nothing may leak, and the pictures it names in its output must be there. With DOCS (the
# source's docs/ folder) the pictures the pages show must be the demo's own, byte for byte; with
# DOCS and REFRESH=ON they are copied there instead:
#   cmake -DHOST=build/release/bin/nordlint-host -DWORKDIR=build/release/docs-pictures -DDOCS=docs -DREFRESH=ON -P cmake/RunDemo.cmake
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

# docs/NAME.svg is the demo's picture of the same state.
set(docs_pictures "palette-true-north palette-4-true-north" "palette-dark palette-6-dark")
if(DOCS)
  foreach(pair ${docs_pictures})
    separate_arguments(pair)
    list(GET pair 0 page)
    list(GET pair 1 picture)
    if(REFRESH)
      file(COPY_FILE ${folder}/${picture}.svg ${DOCS}/${page}.svg)
      message(STATUS "${DOCS}/${page}.svg: the demo's ${picture}.svg")
    else()
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${folder}/${picture}.svg ${DOCS}/${page}.svg
        RESULT_VARIABLE differs)
      if(differs)
        message(FATAL_ERROR "${DOCS}/${page}.svg is not what the demo draws (${folder}/${picture}.svg). "
          "Refresh the pages' pictures from the source folder with
  cmake -DHOST=build/release/bin/nordlint-host "
          "-DWORKDIR=build/release/docs-pictures -DDOCS=docs -DREFRESH=ON -P cmake/RunDemo.cmake")
      endif()
    endif()
  endforeach()
endif()
