nordlint_add_fuzz_target(NAME manifestwire SOURCE ${CMAKE_CURRENT_LIST_DIR}/ManifestWireFuzz.cpp
  LIBS nordlint_host_scenario)
