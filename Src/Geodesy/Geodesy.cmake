# The block functions call glibc's vector maths library where there is one (x86-64 glibc; not the
# Windows build): OpenMP's SIMD loops without its runtime, and no errno from the maths functions, for
# those files only; nothing else changes how they round.
include(CheckCXXSourceCompiles)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32 AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  check_cxx_source_compiles("#include <features.h>\n#if !defined(__GLIBC__) || !__GLIBC_PREREQ(2, 35)\n#error no libmvec with asin and atan2\n#endif\nint main() { return 0; }" NORDLINT_HAVE_LIBMVEC)
endif()
if(NORDLINT_HAVE_LIBMVEC)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/KrovakBlock.cpp ${CMAKE_CURRENT_LIST_DIR}/Datum.cpp PROPERTIES
    COMPILE_OPTIONS "-fopenmp-simd;-fno-math-errno"
    COMPILE_DEFINITIONS NORDLINT_VECTOR_MATH=1)
  target_link_libraries(nordlint_geodesy PUBLIC mvec)
endif()
