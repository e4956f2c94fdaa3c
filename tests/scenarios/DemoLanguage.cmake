# The demo and the host's messages speak the user's language: Czech where LC_ALL, LC_MESSAGES or
# LANG (the first one set) is Czech, English otherwise, whatever --locale sets for numbers.
#   cmake -DHOST= -DWORKDIR= -P DemoLanguage.cmake
# Every narration line is Czech in a Czech run (no English one left behind when the script's
# English changes), and nothing else of the demo's transcript differs.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
set(clear LC_ALL= LC_MESSAGES= LANG=)
# name | environment | host options | Czech?
set(cases
  "english|LANG=C|--locale,C|OFF"
  "lang|LANG=cs_CZ.UTF-8|--locale,C|ON"
  "messages_over_lang|LANG=C,LC_MESSAGES=cs_CZ.UTF-8|--locale,C|ON"
  "all_over_messages|LC_ALL=en_US.UTF-8,LC_MESSAGES=cs_CZ.UTF-8|--locale,C|OFF"
  "number_locale_is_not_the_language|LANG=C|--locale,cs_CZ.UTF-8|OFF")
set(english_lines)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 environment)
  list(GET fields 2 options)
  list(GET fields 3 czech)
  string(REPLACE "," ";" environment "${environment}")
  string(REPLACE "," ";" options "${options}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${clear} ${environment} ${HOST} ${options}
                          --profile ${WORKDIR}/${name}-profile --pictures ${WORKDIR}/${name}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the demo ended with ${rc}:\n${err}")
  endif()
  string(REPLACE "${WORKDIR}/${name}" "PICTURES" out "${out}")
  string(REPLACE ";" "<semicolon>" out "${out}")
  string(REGEX MATCHALL "(^|\n)# [^\n]*" narration "${out}")
  string(REGEX REPLACE "(^|\n)# [^\n]*" "\\1# -" rest "${out}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${clear} ${environment} ${HOST} ${options}
                          --profile ${WORKDIR}/${name}-profile run ${WORKDIR}/no-such.scn
    ERROR_VARIABLE missing RESULT_VARIABLE rc)
  if(czech)
    set(want_missing "no-such.scn neexistuje")
  else()
    set(want_missing "no-such.scn does not exist")
  endif()
  if(NOT missing MATCHES "${want_missing}")
    message(FATAL_ERROR "${name}: a missing scenario file is reported as '${missing}', not '${want_missing}'")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${clear} ${environment} ${HOST} ${options}
                          --module ${WORKDIR}/no-such.apx run ${WORKDIR}/no-such.scn
    ERROR_VARIABLE unloaded RESULT_VARIABLE rc)
  if(czech)
    set(want_unloaded "^nordlint-host: doplněk se nepodařilo načíst \\(.*no-such.apx: cannot be loaded")
  else()
    set(want_unloaded "^nordlint-host: .*no-such.apx: cannot be loaded")
  endif()
  if(NOT rc EQUAL 2 OR NOT unloaded MATCHES "${want_unloaded}")
    message(FATAL_ERROR "${name}: a module that does not load is reported as '${unloaded}' (status ${rc})")
  endif()
  if(name STREQUAL "english")
    set(english_narration "${narration}")
    set(english_rest "${rest}")
    list(LENGTH narration english_count)
    if(english_count LESS 15)
      message(FATAL_ERROR "the English demo has ${english_count} narration lines:\n${out}")
    endif()
    continue()
  endif()
  if(NOT rest STREQUAL english_rest)
    message(FATAL_ERROR "${name}: the demo's transcript differs from the English one beyond its narration:\n${out}")
  endif()
  if(NOT czech)
    if(NOT narration STREQUAL english_narration)
      message(FATAL_ERROR "${name}: the narration is not English:\n${narration}")
    endif()
    continue()
  endif()
  foreach(line IN LISTS narration)
    if(line IN_LIST english_narration)
      message(FATAL_ERROR "${name}: a narration line stayed English: ${line}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${WORKDIR})
