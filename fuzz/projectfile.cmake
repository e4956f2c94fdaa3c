nordlint_add_fuzz_target(NAME projectfile SOURCE ${CMAKE_CURRENT_LIST_DIR}/ProjectFileFuzz.cpp
  LIBS nordlint_host_scenario)
