nordlint_add_fuzz_target(NAME scenariotext SOURCE ${CMAKE_CURRENT_LIST_DIR}/ScenarioTextFuzz.cpp
  LIBS nordlint_host_scenario)
