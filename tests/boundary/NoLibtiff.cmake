# Fails when the module file MODULE needs libtiff: its dynamic section names no libtiff, and none
# of its symbols is one of libtiff's (a static copy would bring TIFFClientOpen).
find_program(READELF NAMES readelf REQUIRED)
execute_process(COMMAND ${READELF} -d -W --dyn-syms ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${MODULE}")
endif()
if(dump MATCHES "libtiff" OR dump MATCHES "TIFF[A-Z][A-Za-z]+")
  message(FATAL_ERROR "${MODULE} needs libtiff: the grid reader belongs to the host's tools alone")
endif()
message(STATUS "${MODULE}: no libtiff")
