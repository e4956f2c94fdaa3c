# Writes the evaluation bundle: the simulated host, our stand-in for the host's libraries, the
# add-on module, the example scenarios, the demo script and the Czech instructions.
#   cmake -DHOST= -DPLATFORM= -DMODULE= -DDEMO= -DREADME=a.txt;b.txt -DSCENARIOS=a.scn;b.scn
#         -DLICENSE= -DNOTICES= -DPYTHON= -DSOURCE_DIR= -DOUT= -P MakePackage.cmake
# The zip is the same bytes from build to build (cmake/zip-bundle.py): every entry has the time of
# the last commit of SOURCE_DIR, or SOURCE_DATE_EPOCH when that is set.
# The instructions are the README parts one after another, a blank line between two.
# The texts a person opens go in as Windows editors and cmd read them best: CR LF line ends,
# the instructions (UTF-8) with a byte order mark; the scenarios stay as written (the host reads
# any line end).
cmake_minimum_required(VERSION 3.25)
get_filename_component(out_dir ${OUT} DIRECTORY)
set(stage ${OUT}.stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/priklady ${out_dir})
get_filename_component(platform_name ${PLATFORM} NAME)
file(COPY_FILE ${HOST} ${stage}/nordlint-host.exe)
file(COPY_FILE ${PLATFORM} ${stage}/${platform_name})
file(COPY_FILE ${MODULE} ${stage}/Nordlint.apx)
set(entries nordlint-host.exe ${platform_name} Nordlint.apx demo.cmd CTIMNE.txt LICENSE.txt
    THIRD-PARTY-NOTICES.txt)
foreach(scn IN LISTS SCENARIOS)
  get_filename_component(name ${scn} NAME)
  file(COPY_FILE ${scn} ${stage}/priklady/${name})
  list(APPEND entries priklady/${name})
endforeach()
file(READ ${DEMO} demo)
string(REPLACE "\n" "\r\n" demo "${demo}")
file(WRITE ${stage}/demo.cmd "${demo}")
set(instructions)
foreach(part IN LISTS README)
  file(READ ${part} text)
  if(instructions)
    string(APPEND instructions "\n")
  endif()
  string(APPEND instructions "${text}")
endforeach()
string(REPLACE "\n" "\r\n" instructions "${instructions}")
string(ASCII 239 187 191 bom)
file(WRITE ${stage}/CTIMNE.txt "${bom}${instructions}")
foreach(pair "LICENSE=LICENSE.txt" "NOTICES=THIRD-PARTY-NOTICES.txt")
  string(REGEX REPLACE "=.*" "" variable "${pair}")
  string(REGEX REPLACE ".*=" "" name "${pair}")
  file(READ ${${variable}} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${stage}/${name} "${text}")
endforeach()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct OUTPUT_VARIABLE epoch
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${SOURCE_DIR} is no git work tree: set SOURCE_DATE_EPOCH to the time the bundle's files get")
  endif()
endif()
file(REMOVE ${OUT})
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/zip-bundle.py ${OUT} ${stage} ${epoch} ${entries}
  RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${stage})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${OUT}")
endif()
