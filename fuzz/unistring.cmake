nordlint_add_fuzz_target(NAME unistring SOURCE ${CMAKE_CURRENT_LIST_DIR}/UniStringFuzz.cpp
  LIBS nordlint_gs)
