include(${CMAKE_CURRENT_LIST_DIR}/WindowsModule.cmake)

# The package an architect installs: build/windows/dist/Nordlint-VERSION-win64.zip, made with
# every build after the module (and its signature, when there is one). scripts/package.sh
# copies it to dist/.
#
# It holds the module alone: the libraries it imports besides the system's are the host's,
# which the host application has loaded before it loads add-ons (here libnordlint_platform.dll,
# our stand-in for them, beside nordlint-host.exe), so the package must not bring its own.
set(NORDLINT_PACKAGE ${CMAKE_BINARY_DIR}/dist/Nordlint-${PROJECT_VERSION}-win64.zip)
set(nordlint_package_readme ${PROJECT_SOURCE_DIR}/packaging/CTIMNE.txt)
add_custom_command(OUTPUT ${NORDLINT_PACKAGE}
  COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:Nordlint> -DREADME=${nordlint_package_readme}
          -DOUT=${NORDLINT_PACKAGE} -P ${PROJECT_SOURCE_DIR}/cmake/MakePackage.cmake
  DEPENDS Nordlint ${nordlint_package_readme} ${PROJECT_SOURCE_DIR}/cmake/MakePackage.cmake
  COMMENT "Packing ${NORDLINT_PACKAGE}"
  VERBATIM)
add_custom_target(nordlint_package ALL DEPENDS ${NORDLINT_PACKAGE})
