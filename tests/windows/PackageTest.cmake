# The architects' zip holds exactly the module and the instructions; the module is the build's,
# and a host loads it from the folder it was unpacked into, with nothing else beside it.
#   -DPACKAGE= -DMODULE= -DREADME= -DWINE= -DHOST= -DWORKDIR=
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/addons)

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${PACKAGE} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PACKAGE} cannot be read as an archive")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(SORT entries)
if(NOT "${entries}" STREQUAL "CTIMNE.txt;Nordlint.apx")
  message(FATAL_ERROR "${PACKAGE} holds [${entries}], not exactly CTIMNE.txt and Nordlint.apx")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${PACKAGE} WORKING_DIRECTORY ${WORKDIR}/addons)

file(SHA256 ${MODULE} built)
file(SHA256 ${WORKDIR}/addons/Nordlint.apx packed)
if(NOT built STREQUAL packed)
  message(FATAL_ERROR "the packed Nordlint.apx is not the built one")
endif()
# Compared as files: file(READ) would drop the CRs.
file(READ ${README} text)
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${WORKDIR}/CTIMNE.expected "${bom}${text}")
file(SHA256 ${WORKDIR}/CTIMNE.expected want)
file(SHA256 ${WORKDIR}/addons/CTIMNE.txt got)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "the packed CTIMNE.txt is not ${README} as UTF-8 with a byte order mark and CR LF")
endif()

# The demo without its version check: this host has no manifest server.
execute_process(COMMAND ${WINE} ${HOST} --module ${WORKDIR}/addons/Nordlint.apx --profile ${WORKDIR}/profile
          --pictures ${WORKDIR}/pictures --demo-without-update
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "(^|\n)addon: tolvo\\. Nordlint ")
  message(FATAL_ERROR "the unpacked module did not play the demo (status ${rc}):\n${out}\n${err}")
endif()
