nordlint_add_fuzz_target(NAME viewtable SOURCE ${CMAKE_CURRENT_LIST_DIR}/ViewTableFuzz.cpp
  LIBS nordlint_addon_core)
