# Runs the Windows nordlint-host under wine and the native one the same way, each in a folder of
# its own, and fails unless both print the same (line endings aside), end with the same status
# and leave the same files with the same bytes (projects, preferences).
#   -DWINE= -DHOST= (the .exe) -DNATIVE_HOST= -DWORKDIR=
#   -DARGS=a;b;...        the arguments; PROFILE stands for the side's own profile folder
#   -DCOPY=FILE           copied into both folders first (a scenario)
#   -DINPUT=FILE          standard input of both
#   -DEXPECTED=FILE       the transcript the Windows side must also equal
#   -DLOCALE_FROM_ENVIRONMENT=ON  the Windows side runs with --locale "" (the test's LC_ALL)
#   -DLOCALE=NAME         the Windows side runs with --locale NAME (a Windows locale name)
#   -DWRAP=a;b;...        the Windows side runs as: a b ... wine host ARGS (a manifest service)
#   -DDEMO=ON             the demo: the line naming its pictures' folder, which differs by the
#                         side's folder alone, is compared without the path; the pictures are
#                         compared as stored files
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${NATIVE_HOST}")
  message(FATAL_ERROR "no native host ${NATIVE_HOST} to compare with: build the release preset first")
endif()
file(REMOVE_RECURSE ${WORKDIR})

function(run_side side)
  set(dir ${WORKDIR}/${side})
  file(MAKE_DIRECTORY ${dir})
  if(COPY)
    file(COPY ${COPY} DESTINATION ${dir})
  endif()
  set(args)
  foreach(a IN LISTS ARGS)
    string(REPLACE "PROFILE" "${dir}/profile" a "${a}")
    list(APPEND args "${a}")
  endforeach()
  set(input)
  if(INPUT)
    set(input INPUT_FILE ${INPUT})
  endif()
  if(side STREQUAL "native")
    execute_process(COMMAND ${NATIVE_HOST} ${args} WORKING_DIRECTORY ${dir} ${input}
      OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  elseif(LOCALE)
    execute_process(COMMAND ${WRAP} ${WINE} ${HOST} --locale ${LOCALE} ${args} WORKING_DIRECTORY ${dir} ${input}
      OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  elseif(LOCALE_FROM_ENVIRONMENT)
    # An empty argument survives only written out here.
    execute_process(COMMAND ${WRAP} ${WINE} ${HOST} --locale "" ${args} WORKING_DIRECTORY ${dir} ${input}
      OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  else()
    execute_process(COMMAND ${WRAP} ${WINE} ${HOST} ${args} WORKING_DIRECTORY ${dir} ${input}
      OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  endif()
  if(side STREQUAL "windows")
    # Windows programs end their text lines in CR LF.
    string(REPLACE "\r\n" "\n" out "${out}")
  endif()
  if(DEMO)
    string(REGEX REPLACE "(^|\n)pictures: [^\n]*\n" "\\1pictures: (the side's folder)\n" out "${out}")
  endif()
  file(WRITE ${WORKDIR}/${side}.out "${out}")
  set(${side}_out "${out}" PARENT_SCOPE)
  set(${side}_err "${err}" PARENT_SCOPE)
  set(${side}_rc "${rc}" PARENT_SCOPE)
endfunction()

run_side(native)
run_side(windows)

if(NOT windows_out STREQUAL native_out)
  execute_process(COMMAND diff -u ${WORKDIR}/native.out ${WORKDIR}/windows.out OUTPUT_VARIABLE d)
  message(FATAL_ERROR "the Windows host printed otherwise than the native one:\n${d}\n"
                      "Windows stderr:\n${windows_err}")
endif()
if(NOT windows_rc STREQUAL native_rc)
  message(FATAL_ERROR "the Windows host ended with ${windows_rc}, the native one with ${native_rc}\n"
                      "Windows stderr:\n${windows_err}")
endif()
if(EXPECTED)
  file(READ ${EXPECTED} want)
  if(NOT windows_out STREQUAL want)
    execute_process(COMMAND diff -u ${EXPECTED} ${WORKDIR}/windows.out OUTPUT_VARIABLE d)
    message(FATAL_ERROR "the transcript differs from ${EXPECTED}:\n${d}")
  endif()
endif()

# Everything either side stored, byte for byte.
file(GLOB_RECURSE native_files RELATIVE ${WORKDIR}/native ${WORKDIR}/native/*)
file(GLOB_RECURSE windows_files RELATIVE ${WORKDIR}/windows ${WORKDIR}/windows/*)
if(NOT native_files STREQUAL windows_files)
  message(FATAL_ERROR "the hosts stored different files:\nnative:  ${native_files}\nWindows: ${windows_files}")
endif()
foreach(f IN LISTS native_files)
  file(SHA256 ${WORKDIR}/native/${f} a)
  file(SHA256 ${WORKDIR}/windows/${f} b)
  if(NOT a STREQUAL b)
    execute_process(COMMAND cmp ${WORKDIR}/native/${f} ${WORKDIR}/windows/${f} OUTPUT_VARIABLE d)
    message(FATAL_ERROR "${f} differs between the native and the Windows host: ${d}")
  endif()
endforeach()
list(LENGTH native_files stored)
message(STATUS "same output, status ${native_rc} and ${stored} stored file(s)")
