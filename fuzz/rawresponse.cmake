# The raw transport is the WinINet stand-in's; the Windows build's fetches go through the system's
# WinINet.
if(NOT WIN32)
  nordlint_add_fuzz_target(NAME rawresponse SOURCE ${CMAKE_CURRENT_LIST_DIR}/RawResponseFuzz.cpp
    LIBS nordlint_addon_core nordlint_platform_control nordlint_update_settings)
endif()
