# The release module as it leaves the build: stripped of symbols and debug sections, with no
# time stamp in its image (so two builds of the same sources are the same bytes), and marked
# for the GUI subsystem, as a DLL loaded into a windowed host is. The linker would otherwise pick
# the image base from a hash of the output path it is given, so that a link naming its output
# otherwise (another build layout, a link run again elsewhere) gave other bytes; the system
# relocates the module wherever it loads it in any case.
target_link_options(Nordlint PRIVATE LINKER:--subsystem,windows LINKER:--no-insert-timestamp
  LINKER:--disable-auto-image-base
  $<$<CONFIG:Release,MinSizeRel>:LINKER:--strip-all>)
