# Fails when the binary BINARY links LIBRARY: its dynamic section names no such library, and none
# of its dynamic symbols matches SYMBOLS (a static copy would bring them). WHY says what the rule
# keeps.
#   cmake -DBINARY= -DLIBRARY=libtiff -DSYMBOLS=REGEX -DWHY=text -P NotLinked.cmake
find_program(READELF NAMES readelf REQUIRED)
execute_process(COMMAND ${READELF} -d -W --dyn-syms ${BINARY} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${BINARY}")
endif()
if(dump MATCHES "${LIBRARY}" OR dump MATCHES "${SYMBOLS}")
  message(FATAL_ERROR "${BINARY} links ${LIBRARY}: ${WHY}")
endif()
message(STATUS "${BINARY}: no ${LIBRARY}")
