# Needs the native manifest server (TLS over OpenSSL) beside the stand-in; the Windows build has
# neither, its fetches go through the system's WinINet.
if(NOT WIN32)
  nordlint_add_fuzz_target(NAME rawresponse SOURCE ${CMAKE_CURRENT_LIST_DIR}/RawResponseFuzz.cpp
    LIBS nordlint_addon_core nordlint_host_scenario nordlint_update_settings)
endif()
