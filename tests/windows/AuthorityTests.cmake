# Included by this folder's CMakeLists.txt: the run's test authority issues only certificates
# the prefix trusts, the rare signatures wine's certificate checks refuse included.
add_test(NAME wine_authority_signatures
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/authority-signatures.sh ${test_authority} ${NORDLINT_WINE64}
          $<TARGET_FILE:windows_trust_authority> ${NORDLINT_OPENSSL})
nordlint_wine_test(wine_authority_signatures)
set_tests_properties(wine_authority_signatures PROPERTIES
  FIXTURES_REQUIRED "wine_prefix;trusted_authority" RESOURCE_LOCK wine_root_store)
