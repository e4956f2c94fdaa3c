# The bundle's notices follow what the binaries take in: with the project's table the notices
# are the bundle's own and name winpthreads for all three binaries; a table that has no line for
# a library a binary took code from fails, naming the binary and the library.
#   cmake <NORDLINT_NOTICES_ARGS> -DBUNDLE_NOTICES= -DWORKDIR= -P NoticesTest.cmake
cmake_minimum_required(VERSION 3.25)
string(RANDOM LENGTH 10 suffix)
set(work ${WORKDIR}/notices-${suffix})
file(MAKE_DIRECTORY ${work})
get_filename_component(notice_dir ${TABLE} DIRECTORY)
file(READ ${TABLE} table)
string(REGEX REPLACE "[^\n]*winpthreads\\.txt\n" "" without_threads "${table}")
file(WRITE ${work}/without-threads.txt "${without_threads}")
file(GLOB notice_files ${notice_dir}/*.txt)
file(COPY ${notice_files} DESTINATION ${work})
file(WRITE ${work}/without-threads.txt "${without_threads}")
set(script ${CMAKE_CURRENT_LIST_DIR}/../../cmake/ThirdPartyNotices.cmake)
# name | table | what must come of it
foreach(case "project|${TABLE}|the bundle's notices" "without_threads|${work}/without-threads.txt|fails: libpthread.a")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 table_file)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DMAPS=${MAPS}" -DTABLE=${table_file} -DSOURCE_DIR=${SOURCE_DIR}
                          -DBINARY_DIR=${BINARY_DIR} -DOUT=${work}/${name}.txt -P ${script}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(name STREQUAL "project")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the project's table left something out:\n${err}")
    endif()
    file(READ ${work}/${name}.txt made)
    file(READ ${BUNDLE_NOTICES} bundled)
    if(NOT made STREQUAL bundled)
      message(FATAL_ERROR "${BUNDLE_NOTICES} is not what the link maps give now")
    endif()
    # The host and the platform DLL link winpthreads; the module has threads of its own
    # (Platform/Win/ModuleThreads.cpp).
    foreach(binary libnordlint_platform.dll nordlint-host.exe)
      if(NOT made MATCHES "${binary} contains:\n(  [^\n]*\n)*  mingw-w64 winpthreads")
        message(FATAL_ERROR "the notices do not name winpthreads for ${binary}:\n${made}")
      endif()
    endforeach()
    if(made MATCHES "Nordlint.apx contains:\n(  [^\n]*\n)*  mingw-w64 winpthreads")
      message(FATAL_ERROR "the notices name winpthreads for the module:\n${made}")
    endif()
  elseif(rc EQUAL 0 OR NOT err MATCHES "takes in [^ ]*libpthread\\.a,[ \n]+which")
    message(FATAL_ERROR "a table without winpthreads ended with ${rc}:\n${err}")
  endif()
endforeach()

file(REMOVE_RECURSE ${work})
