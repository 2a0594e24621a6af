# What is installed beside the program (menu entries, icons, AppStream entry, udev rule, manual
# page), and the Debian package made of it all by `cpack -G DEB` in the build folder.
include(GNUInstallDirs)

# The release the version of project() names, as the AppStream entry and the package changelog
# date it.
set(TARNWELL_RELEASE_DATE "2026-12-15")
set(TARNWELL_RELEASE_DATE_RFC2822 "Tue, 15 Dec 2026 00:00:00 +0000")
set(TARNWELL_APPSTREAM_ID "com.example.tarnwell")
set(TARNWELL_MAINTAINER "The Tarnwell developers <packages@tarnwell.example.com>")
set(TARNWELL_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "Folder of the udev rule, relative to the installation prefix")

set(dist ${PROJECT_SOURCE_DIR}/dist)
set(generated ${PROJECT_BINARY_DIR}/dist)
configure_file(${dist}/tarnwell.metainfo.xml.in ${generated}/${TARNWELL_APPSTREAM_ID}.metainfo.xml @ONLY)
# Debian wants the manual page and the changelog compressed, without a time stamp.
foreach(name tarnwell.1 changelog)
  configure_file(${dist}/${name}.in ${generated}/${name} @ONLY)
  execute_process(COMMAND gzip -9nc ${generated}/${name} OUTPUT_FILE ${generated}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()

install(FILES ${dist}/tarnwell.desktop ${dist}/tarnwell-demo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/resources/tarnwell.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/src/resources/tarnwell.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${generated}/${TARNWELL_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist}/70-tarnwell.rules DESTINATION ${TARNWELL_UDEV_RULES_DIR})
install(FILES ${generated}/tarnwell.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated}/changelog.gz ${dist}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnwell)

set(CPACK_PACKAGE_NAME tarnwell)
set(CPACK_PACKAGE_VENDOR "The Tarnwell developers")
set(CPACK_PACKAGE_CONTACT "${TARNWELL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop program for a USB serial spectrum analyzer")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Tarnwell sweeps a band with an attached USB serial spectrum analyzer and"
    "shows the live trace, waterfall, density, delta and threshold charts. It"
    "exports traces to CSV, compares stored traces, watches frequencies and"
    "bands against a threshold, logs readings and saves PDF reports. A demo"
    "mode needs no analyzer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarnwell.example.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its display plugins (xcb, wayland) at run time, so no linked library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# The package as CI builds it: the README's recipe, its files, dependencies and validators (not for
# sanitizer builds, whose program needs the sanitizer's runtime). Skipped in a build of another
# type than the recipe's, outside CI.
if(TARNWELL_TESTS AND NOT (TARNWELL_SANITIZE OR TARNWELL_TSAN OR TARNWELL_FUZZ))
  add_test(NAME debian_package COMMAND ${dist}/check-package ${PROJECT_BINARY_DIR})
  set_tests_properties(debian_package PROPERTIES LABELS package SKIP_RETURN_CODE 77)
endif()
