# The host program's geodesy verbs ("convergence", "krovak"); included from Host/CMakeLists.txt.
add_library(nordlint_geodesy_cli STATIC
  ${CMAKE_CURRENT_LIST_DIR}/GeodesyCli.cpp
)
nordlint_stage_include(nordlint_geodesy_cli Host)
target_link_libraries(nordlint_geodesy_cli PUBLIC nordlint_geodesy nordlint_hosttext)
