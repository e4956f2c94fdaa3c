# The native build's notices, build/<preset>/THIRD-PARTY-NOTICES.txt: what of others' code the
# native host, its platform library and the module link (dynamically: the shared libraries each
# names), looked up in packaging/notices/libraries.txt as the Windows bundle's are
# (cmake/ThirdPartyNotices.cmake). A library without a line there fails the build and
# native_notices.
# A data set the native host carries (a grid file, say) gets its credit as a file named in
# NORDLINT_NATIVE_DATA_CREDITS, written after the code's notices.
find_program(NORDLINT_READELF readelf REQUIRED)
# (a global property the folder that adds such data appends to:
#   set_property(GLOBAL APPEND PROPERTY NORDLINT_NATIVE_DATA_CREDITS credit.txt))
get_property(NORDLINT_NATIVE_DATA_CREDITS GLOBAL PROPERTY NORDLINT_NATIVE_DATA_CREDITS)
string(REPLACE ";" "$<SEMICOLON>" nordlint_native_credits_arg "${NORDLINT_NATIVE_DATA_CREDITS}")
set(nordlint_native_notices ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
set(nordlint_native_binaries "nordlint-host=$<TARGET_FILE:nordlint-host>"
    "$<TARGET_FILE_NAME:nordlint_platform>=$<TARGET_FILE:nordlint_platform>" "Nordlint.apx=$<TARGET_FILE:Nordlint>")
string(REPLACE ";" "$<SEMICOLON>" nordlint_native_binaries_arg "${nordlint_native_binaries}")
# What the binaries open while they run: the platform library libcurl at its first request
# (Platform/CMakeLists.txt), the host libtiff at the first grid it reads (Host/Grids/CMakeLists.txt).
set(nordlint_native_loaded "$<TARGET_FILE_NAME:nordlint_platform>=${NORDLINT_CURL_SONAME}")
if(NORDLINT_TIFF_SONAME)
  list(APPEND nordlint_native_loaded "nordlint-host=${NORDLINT_TIFF_SONAME}")
endif()
string(REPLACE ";" "$<SEMICOLON>" nordlint_native_loaded "${nordlint_native_loaded}")
set(nordlint_native_notices_args -DNEEDED=${nordlint_native_binaries_arg} -DLOADED=${nordlint_native_loaded}
    -DREADELF=${NORDLINT_READELF}
    -DTABLE=${PROJECT_SOURCE_DIR}/packaging/notices/libraries.txt -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DBINARY_DIR=${CMAKE_BINARY_DIR})
file(GLOB nordlint_notice_files ${PROJECT_SOURCE_DIR}/packaging/notices/*.txt)
add_custom_command(OUTPUT ${nordlint_native_notices}
  COMMAND ${CMAKE_COMMAND} ${nordlint_native_notices_args} -DDATA=${nordlint_native_credits_arg}
          -DOUT=${nordlint_native_notices}
          -P ${PROJECT_SOURCE_DIR}/cmake/ThirdPartyNotices.cmake
  DEPENDS nordlint-host nordlint_platform Nordlint ${nordlint_notice_files} ${NORDLINT_NATIVE_DATA_CREDITS}
          ${PROJECT_SOURCE_DIR}/cmake/ThirdPartyNotices.cmake
  COMMENT "Writing the native build's third-party notices"
  VERBATIM)
add_custom_target(nordlint_native_notices ALL DEPENDS ${nordlint_native_notices})
add_test(NAME native_notices
  COMMAND ${CMAKE_COMMAND} ${nordlint_native_notices_args} -DDATA=${nordlint_native_credits_arg} -DBUILT=${nordlint_native_notices}
          -DWORKDIR=${CMAKE_BINARY_DIR}/tests -DDROP=libcurl.txt "-DDROPPED=needed:libcurl.so.[0-9]+"
          "-DCONTAINS=$<TARGET_FILE_NAME:nordlint_platform>|libcurl$<SEMICOLON>$<TARGET_FILE_NAME:nordlint_platform>|OpenSSL$<SEMICOLON>nordlint-host|OpenSSL"
          "-DLACKS=Nordlint.apx|OpenSSL$<SEMICOLON>Nordlint.apx|libcurl"
          -P ${PROJECT_SOURCE_DIR}/tests/windows/NoticesTest.cmake)
