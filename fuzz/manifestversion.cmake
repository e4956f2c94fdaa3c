nordlint_add_fuzz_target(NAME manifestversion SOURCE ${CMAKE_CURRENT_LIST_DIR}/ManifestVersionFuzz.cpp
  LIBS nordlint_addon_core)
