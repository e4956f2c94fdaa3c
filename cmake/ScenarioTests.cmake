# Read by ctest as it starts (see tests/scenarios/CMakeLists.txt): one test scenario_NAME for
# each NAME.scn in SCENARIOS, played by HOST through RUNNER under CMAKE.
file(GLOB scenarios "${SCENARIOS}/*.scn")
foreach(scn ${scenarios})
  get_filename_component(name "${scn}" NAME_WE)
  add_test(scenario_${name} "${CMAKE}" "-DHOST=${HOST}" "-DSCENARIO=${scn}"
    "-DEXPECTED=${SCENARIOS}/${name}.transcript" "-DWORKDIR=${WORK}/work_${name}" -P "${RUNNER}")
endforeach()
