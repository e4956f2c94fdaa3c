# The release module as it leaves the build: stripped of symbols and debug sections, with no
# time stamp in its image (so two builds of the same sources are the same bytes), and marked
# for the GUI subsystem, as a DLL loaded into a windowed host is.
target_link_options(Nordlint PRIVATE LINKER:--subsystem,windows LINKER:--no-insert-timestamp
  $<$<CONFIG:Release,MinSizeRel>:LINKER:--strip-all>)
