# The add-on's resources: the resource compiler (a host tool, built first), the generated file
# that embeds the blob, and an object library carrying it into the module (and into any test
# program that wants the real resources in its own image).

# The blob's writer and the source parser, shared by the compiler and its tests.
add_library(nordlint_rescomp_lib STATIC
  ${PROJECT_SOURCE_DIR}/Resources/BlobWriter.cpp
  ${PROJECT_SOURCE_DIR}/Resources/ResourceSource.cpp
)
target_include_directories(nordlint_rescomp_lib PUBLIC ${PROJECT_SOURCE_DIR}/Resources ${PROJECT_SOURCE_DIR}/Platform)

# A cross build cannot run what it compiles: it names a native compiler instead.
set(NORDLINT_RESCOMP "" CACHE FILEPATH "A native nordlint-rescomp to use instead of building one")
if(NORDLINT_RESCOMP)
  set(nordlint_rescomp_command ${NORDLINT_RESCOMP})
else()
  add_executable(nordlint-rescomp ${PROJECT_SOURCE_DIR}/Resources/ResCompiler.cpp)
  target_link_libraries(nordlint-rescomp PRIVATE nordlint_rescomp_lib)
  set(nordlint_rescomp_command nordlint-rescomp)
endif()

set(nordlint_res_source ${PROJECT_SOURCE_DIR}/Resources/Nordlint.res.txt)
set(nordlint_res_dir ${CMAKE_BINARY_DIR}/generated/resources)
file(MAKE_DIRECTORY ${nordlint_res_dir})
if(WIN32)
  set(nordlint_res_output ${nordlint_res_dir}/NordlintResources.rc)
  set(nordlint_res_mode --rc)
else()
  set(nordlint_res_output ${nordlint_res_dir}/NordlintResources.cpp)
  set(nordlint_res_mode --elf-note)
endif()

# The depfile names every file the source pulls in (the module id header, later the dialogs
# and icons), so changing any of them regenerates the blob.
add_custom_command(
  OUTPUT ${nordlint_res_output}
  COMMAND ${nordlint_rescomp_command} ${nordlint_res_source} ${nordlint_res_mode} ${nordlint_res_output}
          --depfile ${nordlint_res_output}.d
  DEPENDS ${nordlint_rescomp_command} ${nordlint_res_source} ${PROJECT_SOURCE_DIR}/Resources/ModuleId.hpp
  DEPFILE ${nordlint_res_output}.d
  COMMENT "Compiling the add-on's resources"
  VERBATIM)

add_library(nordlint_resources OBJECT ${nordlint_res_output})

# The module id numbers for code that names the add-on: #include "Resources/ModuleId.hpp".
add_library(nordlint_resource_ids INTERFACE)
target_include_directories(nordlint_resource_ids INTERFACE ${PROJECT_SOURCE_DIR})
