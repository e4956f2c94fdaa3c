nordlint_add_fuzz_target(NAME preferencefile SOURCE ${CMAKE_CURRENT_LIST_DIR}/PreferenceFileFuzz.cpp
  LIBS nordlint_host_scenario)
