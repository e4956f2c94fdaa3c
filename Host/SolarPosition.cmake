# The simulated host's sun; included by Host/CMakeLists.txt.
add_library(nordlint_solar STATIC ${CMAKE_CURRENT_LIST_DIR}/SolarPosition.cpp)
nordlint_stage_include(nordlint_solar Host)
