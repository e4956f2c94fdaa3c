# Authenticode-signs a Windows image in place with osslsigncode.
#   cmake -DOSSLSIGNCODE= -DFILE= -DPKCS12= -DPASSWORD_FILE= [-DTIMESTAMP_URL=] -P SignModule.cmake
# The PKCS#12 file holds the code-signing certificate (and its chain) and key; the password file
# its password on the first line. With TIMESTAMP_URL the signature gets an RFC 3161 time stamp
# from that service, and a service that does not answer fails the signing: a signature meant to
# outlive its certificate is not made without one.
cmake_minimum_required(VERSION 3.25)
foreach(v OSSLSIGNCODE FILE PKCS12 PASSWORD_FILE)
  if(NOT ${v})
    message(FATAL_ERROR "SignModule.cmake needs -D${v}=")
  endif()
endforeach()
foreach(f ${PKCS12} ${PASSWORD_FILE})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "signing ${FILE}: ${f} does not exist")
  endif()
endforeach()
set(signed ${FILE}.signed)
file(REMOVE ${signed})
set(timestamp)
if(TIMESTAMP_URL)
  set(timestamp -ts ${TIMESTAMP_URL})
endif()
execute_process(
  COMMAND ${OSSLSIGNCODE} sign -pkcs12 ${PKCS12} -readpass ${PASSWORD_FILE} -h sha256
          -n "tolvo. Nordlint" ${timestamp} -in ${FILE} -out ${signed}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS ${signed})
  file(REMOVE ${signed})
  message(FATAL_ERROR "osslsigncode could not sign ${FILE}:\n${out}${err}")
endif()
file(RENAME ${signed} ${FILE})
