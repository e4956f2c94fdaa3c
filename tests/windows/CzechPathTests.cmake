# Included by this folder's CMakeLists.txt: the host under wine with Czech letters and dashes in
# every path it is given or makes, under the code page of a Czech Windows (1250) and of a western
# one (1252), where most of those letters have no narrow form. The locales are the two that wine
# maps to them here and that keep its own command line conversion lossless.
add_executable(windows_code_page_probe CodePageProbe.cpp)
get_filename_component(native_bin ${NORDLINT_NATIVE_HOST} DIRECTORY)
foreach(code_page 1250 1252)
  if(code_page STREQUAL "1250")
    set(locale cs_CZ.UTF-8)
  else()
    set(locale C.UTF-8)
  endif()
  foreach(profile option appdata)
    set(test windows_czech_paths_${code_page}_${profile})
    add_test(NAME ${test}
      COMMAND ${CMAKE_COMMAND} -DWINE=${NORDLINT_WINE64} -DHOST=$<TARGET_FILE:nordlint-host>
              -DNATIVE_HOST=${NORDLINT_NATIVE_HOST} -DMODULE=$<TARGET_FILE:Nordlint>
              -DNATIVE_MODULE=${native_bin}/$<TARGET_FILE_NAME:Nordlint>
              -DSCENARIO=${CMAKE_CURRENT_SOURCE_DIR}/czech-paths.scn
              -DPROBE=$<TARGET_FILE:windows_code_page_probe> -DCODE_PAGE=${code_page} -DPROFILE=${profile}
              -DPREFIX_SCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/wine-prefix.sh -DWINESERVER=${NORDLINT_WINESERVER}
              -DWORKBASE=${CMAKE_CURRENT_BINARY_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/CzechPaths.cmake)
    if(profile STREQUAL "option")
      nordlint_wine_test(${test} LC_ALL=${locale})
    else()
      # In a prefix of its own, made for its user (see CzechPaths.cmake).
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "WINEDEBUG=-all;LC_ALL=${locale}")
    endif()
  endforeach()
endforeach()
