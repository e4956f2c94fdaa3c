# Writes the architects' package: a zip of the module and the Czech instructions, nothing else.
#   cmake -DMODULE= -DREADME= -DOUT= -P MakePackage.cmake
# The instructions go in as Windows editors read them best: UTF-8 with a byte order mark and
# CR LF line ends.
cmake_minimum_required(VERSION 3.25)
get_filename_component(out_dir ${OUT} DIRECTORY)
set(stage ${OUT}.stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage} ${out_dir})
file(COPY_FILE ${MODULE} ${stage}/Nordlint.apx)
file(READ ${README} text)
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${stage}/CTIMNE.txt "${bom}${text}")
file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip Nordlint.apx CTIMNE.txt
  WORKING_DIRECTORY ${stage} RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${stage})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${OUT}")
endif()
