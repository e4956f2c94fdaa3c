nordlint_add_fuzz_target(NAME parseversion SOURCE ${CMAKE_CURRENT_LIST_DIR}/ParseVersionFuzz.cpp
  LIBS nordlint_addon_core)
