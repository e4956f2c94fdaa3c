# Which web addresses are placeholders: those of the names kept for examples and tests (RFC 2606
# and RFC 6761: .example, .test, .invalid, .localhost, example.com, example.net, example.org),
# which lead nowhere. An evaluation build keeps them; a release package may not.
#   include(): nordlint_placeholder_addresses(OUT url...) sets OUT to those of the urls that are
#   cmake -DURLS=a;b -P ReleaseAddresses.cmake    fails naming each placeholder among URLS
function(nordlint_placeholder_addresses out)
  set(found)
  foreach(url IN LISTS ARGN)
    string(REGEX REPLACE "^[A-Za-z][A-Za-z0-9+.-]*://([^/:?#]*).*$" "\\1" host "${url}")
    string(TOLOWER "${host}" host)
    if(host STREQUAL url OR host MATCHES "(^|\\.)(example|test|invalid|localhost)$"
       OR host MATCHES "(^|\\.)example\\.(com|net|org)$")
      list(APPEND found "${url}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT URLS)
    message(FATAL_ERROR "a release package needs its web addresses (NORDLINT_MANIFEST_URL and "
                        "NORDLINT_PRODUCT_PAGE_URL)")
  endif()
  nordlint_placeholder_addresses(placeholders ${URLS})
  if(placeholders)
    list(JOIN placeholders ", " placeholders)
    message(FATAL_ERROR "a release package may not use placeholder addresses, which lead nowhere: "
                        "${placeholders}")
  endif()
endif()
