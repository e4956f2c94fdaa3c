nordlint_add_fuzz_target(NAME northrecord SOURCE ${CMAKE_CURRENT_LIST_DIR}/NorthRecordFuzz.cpp
  LIBS nordlint_addon_core)
