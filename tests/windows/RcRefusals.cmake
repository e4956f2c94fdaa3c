# The resource compiler's Windows script refuses what the build has not given it and says why: a
# setting the source names without a value, a setting that is no NAME=VALUE. An ICON and a GICN
# of one id are two groups there (the icon's named by resolution, the module's numbered), so they
# compile, as the add-on's own source does.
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
set(label "GSDG 1 modal 0 0 100 50 \"T\"\n  1 LeftText 0 0 10 10 text setting \"LinkLabel\"\n")
set(cases
  "same_id|${module_icon}${icon_1}||"
  "lower_id|${module_icon}${icon_0}||"
  "setting_given|${label}|--setting$<SEMICOLON>LinkLabel=tolvo.example/n|"
  "setting_missing|${label}||the build gives no value for the setting 'LinkLabel'"
  "setting_not_a_pair|${label}|--setting$<SEMICOLON>LinkLabel|is not a new NAME=VALUE")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 name)
  list(GET c 1 source)
  list(GET c 2 args)
  list(GET c 3 why)
  string(REPLACE "$<SEMICOLON>" ";" args "${args}")
  file(WRITE ${WORKDIR}/${name}.res.txt "${source}")
  execute_process(COMMAND ${RESCOMP} ${WORKDIR}/${name}.res.txt --rc ${WORKDIR}/${name}.rc ${args}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(why STREQUAL "")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${name}: refused: ${err}")
    endif()
  elseif(rc EQUAL 0 OR NOT err MATCHES "${why}")
    message(FATAL_ERROR "${name}: expected a refusal saying '${why}', got status ${rc}: ${err}")
  endif()
endforeach()
