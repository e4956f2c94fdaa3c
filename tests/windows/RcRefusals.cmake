# The resource compiler's Windows script refuses what a Windows module cannot hold as the source
# means it, and says why: an ICON and a GICN of one id would be one icon group, and an icon group
# numbered below the module icon's would be shown as the module's icon. The same icons with
# distinct ids in the right order compile.
#   -DRESCOMP= -DICONS=Resources/Icons -DWORKDIR=
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
set(module_icon "GICN 1\n  16 \"${ICONS}/Module_16.png\"\n")
macro(icon id)
  set(icon_${id} "ICON ${id}\n  96 \"${ICONS}/Compass_96.png\"\n  192 \"${ICONS}/Compass_192.png\"\n")
endmacro()
icon(1)
icon(0)
icon(2)
set(cases
  "same_id|${module_icon}${icon_1}|ICON 1 and GICN 1 would be one icon group"
  "lower_id|${module_icon}${icon_0}|ICON 0 has a lower icon group number than the module icon GICN 1"
  "fine|${module_icon}${icon_2}|")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 name)
  list(GET c 1 source)
  list(GET c 2 why)
  file(WRITE ${WORKDIR}/${name}.res.txt "${source}")
  execute_process(COMMAND ${RESCOMP} ${WORKDIR}/${name}.res.txt --rc ${WORKDIR}/${name}.rc
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(why STREQUAL "")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${name}: refused: ${err}")
    endif()
  elseif(rc EQUAL 0 OR NOT err MATCHES "${why}")
    message(FATAL_ERROR "${name}: expected a refusal saying '${why}', got status ${rc}: ${err}")
  endif()
endforeach()
