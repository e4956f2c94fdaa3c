# The release module as it leaves the build: stripped of symbols and debug sections, with no
# time stamp in its image (so two builds of the same sources are the same bytes), and marked
# for the GUI subsystem, as a DLL loaded into a windowed host is. The linker would otherwise pick
# the image base from a hash of the output path it is given, so that a link naming its output
# otherwise (another build layout, a link run again elsewhere) gave other bytes; the system
# relocates the module wherever it loads it in any case.
target_link_options(Nordlint PRIVATE LINKER:--subsystem,windows LINKER:--no-insert-timestamp
  LINKER:--disable-auto-image-base
  $<$<CONFIG:Release,MinSizeRel>:LINKER:--strip-all>)

# The host and the platform DLL leave the build as the module does: stripped, without a time
# stamp, the DLL at a fixed image base and, as the libraries of a windowed host, for the GUI
# subsystem, so that the bundle is the same bytes from build to build.
foreach(target nordlint-host nordlint_platform)
  target_link_options(${target} PRIVATE LINKER:--no-insert-timestamp
    $<$<CONFIG:Release,MinSizeRel>:LINKER:--strip-all>)
endforeach()
target_link_options(nordlint_platform PRIVATE LINKER:--disable-auto-image-base LINKER:--subsystem,windows)

# Each shipped binary's link map: the bundle's notices are read from what the linker took in.
foreach(target Nordlint nordlint-host nordlint_platform)
  target_link_options(${target} PRIVATE LINKER:-Map=$<TARGET_FILE:${target}>.map)
endforeach()

# The module's C++ runtime takes its threads' functions from Platform/Win/ModuleThreads.cpp, on
# Win32 directly, rather than from winpthreads, which would bring imports nothing of it uses.
add_library(nordlint_module_threads OBJECT ${PROJECT_SOURCE_DIR}/Platform/Win/ModuleThreads.cpp)
target_link_libraries(Nordlint PRIVATE nordlint_module_threads)
