# Signs a copy of the module as the build does when a certificate is configured, with a
# throw-away certificate authority and signer made here, and checks the signature: it verifies
# against that authority and no other, and the signed module still loads.
#   -DOPENSSL= -DOSSLSIGNCODE= -DMODULE= -DSIGN_SCRIPT= -DWINE= -DHOST= -DWORKDIR=
cmake_minimum_required(VERSION 3.25)
foreach(tool OPENSSL OSSLSIGNCODE)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} is not installed (scripts/setup.sh installs it)")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORKDIR} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${rc}):\n${out}${err}")
  endif()
endfunction()

function(make_authority name)
  run(${OPENSSL} req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Nordlint test ${name}"
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign"
      -keyout ${name}.key -out ${name}.pem)
endfunction()
make_authority(authority)
make_authority(stranger)
file(WRITE ${WORKDIR}/signer.ext "keyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
run(${OPENSSL} req -newkey rsa:2048 -nodes -subj "/CN=tolvo. Nordlint test signer" -keyout signer.key
    -out signer.csr)
run(${OPENSSL} x509 -req -in signer.csr -CA authority.pem -CAkey authority.key -CAcreateserial -days 2
    -extfile signer.ext -out signer.pem)
string(RANDOM LENGTH 24 password)
file(WRITE ${WORKDIR}/password.txt "${password}\n")
run(${OPENSSL} pkcs12 -export -inkey signer.key -in signer.pem -certfile authority.pem
    -passout file:password.txt -out signer.p12)

file(COPY_FILE ${MODULE} ${WORKDIR}/Nordlint.apx)
run(${CMAKE_COMMAND} -DOSSLSIGNCODE=${OSSLSIGNCODE} -DFILE=${WORKDIR}/Nordlint.apx
    -DPKCS12=${WORKDIR}/signer.p12 -DPASSWORD_FILE=${WORKDIR}/password.txt -P ${SIGN_SCRIPT})

run(${OSSLSIGNCODE} verify -in Nordlint.apx -CAfile authority.pem)
foreach(check "stranger.pem;Nordlint.apx" "authority.pem;${MODULE}")
  list(GET check 0 ca)
  list(GET check 1 image)
  execute_process(COMMAND ${OSSLSIGNCODE} verify -in ${image} -CAfile ${ca} WORKING_DIRECTORY ${WORKDIR}
                  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${image} verified against ${ca}: the check proves nothing")
  endif()
endforeach()

# The demo without its version check: this host has no manifest server.
execute_process(COMMAND ${WINE} ${HOST} --module ${WORKDIR}/Nordlint.apx --profile ${WORKDIR}/profile
          --pictures ${WORKDIR}/pictures --demo-without-update
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the signed module did not play the demo (status ${rc}):\n${out}\n${err}")
endif()
