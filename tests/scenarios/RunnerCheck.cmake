# Plays scratch scenarios through cmake/RunScenario.cmake and checks what it says: a transcript
# that differs fails with its unified diff printed as it is (long lines whole, two spaces after a
# full stop kept), and the exit status named by "# exit: N" is the one required.
#   -DHOST=nordlint-host -DRUNNER=RunScenario.cmake -DSCRATCH=folder for a folder of its own
string(RANDOM LENGTH 16 tag)
set(dir ${SCRATCH}/runner-check-${tag})
file(MAKE_DIRECTORY ${dir})
set(said "A.  B, and a line long enough that a printer which wraps would have broken it well before its end.")
set(played "# ${said}\n")
set(problems "")

# check(NAME FIRST_LINES EXPECTED_TRANSCRIPT PASSES [PRINTED...]): a scenario of FIRST_LINES and
# one say line, against EXPECTED_TRANSCRIPT, must pass or fail and print each PRINTED piece.
function(check name first expected passes)
  file(WRITE ${dir}/${name}.scn "${first}say \"${said}\"\n")
  file(WRITE ${dir}/${name}.transcript "${expected}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DHOST=${HOST} -DSCENARIO=${dir}/${name}.scn
    -DEXPECTED=${dir}/${name}.transcript -DWORKDIR=${dir}/work_${name} -P ${RUNNER}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  set(all "${out}${err}")
  if(passes AND NOT rc EQUAL 0)
    set(problems "${problems}${name}: failed, expected to pass:\n${all}\n" PARENT_SCOPE)
  elseif(NOT passes AND rc EQUAL 0)
    set(problems "${problems}${name}: passed, expected to fail\n" PARENT_SCOPE)
  else()
    foreach(required IN LISTS ARGN)
      string(FIND "${all}" "${required}" at)
      if(at EQUAL -1)
        set(problems "${problems}${name}: no\n${required}\nin what it printed:\n${all}\n" PARENT_SCOPE)
      endif()
    endforeach()
  endif()
endfunction()

# The transcript starts with the add-on's own report line; only the last line matters here.
file(WRITE ${dir}/empty.scn "")
execute_process(COMMAND ${HOST} --profile ${dir}/profile-empty run ${dir}/empty.scn OUTPUT_VARIABLE banner)
check(same "" "${banner}${played}" TRUE)
check(differs "" "${banner}# A. B.\n" FALSE "--- differs.transcript\n+++ differs.scn as played\n"
  "\n-# A. B.\n+${played}")
check(no_transcript_line "" "" FALSE "+${played}")
check(declared_exit_differs "# exit: 1\n" "${banner}${played}" FALSE "exit status 0, expected 1")
check(declared_exit_holds "# exit: 2\nfrobnicate now\n" "${banner}" TRUE)

file(REMOVE_RECURSE ${dir})
if(NOT problems STREQUAL "")
  message("${problems}")
  message(FATAL_ERROR "the scenario runner does not say what it should")
endif()
