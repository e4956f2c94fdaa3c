# The simulated host's sun; included by Host/CMakeLists.txt.
add_library(nordlint_solar STATIC ${CMAKE_CURRENT_LIST_DIR}/SolarPosition.cpp)
target_include_directories(nordlint_solar PUBLIC ${PROJECT_SOURCE_DIR})
