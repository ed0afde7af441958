# `cpack` (scripts/package.sh): a Debian package of the program, its desktop entry,
# icons, AppStream metadata, help and licence. The runtime dependencies come from
# dpkg-shlibdeps, so the package asks for exactly the libraries the program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME crateon)
set(CPACK_PACKAGE_VENDOR Vellmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "library manager for audio samples")
set(CPACK_PACKAGE_DESCRIPTION
    "Crateon scans the folders where musicians and producers keep drum hits,\n"
    "loops and one-shots into one library, and lets them browse it by location,\n"
    "format, rating, history, tags, groups and smart groups, preview samples\n"
    "with a waveform and level meters, and drag them into their workstation.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vellmark <crateon@vellmark.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins are loaded, not linked: the Wayland one is asked for by name.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # crateon_<version>_<arch>.deb
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# What Debian's policy asks of a package: its copyright, its changelog and a manual
# page, compressed without a time stamp so that two builds give the same bytes.
set(crateon_package_doc ${CMAKE_INSTALL_DATADIR}/doc/crateon)
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright DESTINATION ${crateon_package_doc})
function(crateon_gzip_for_package source name destination)
  configure_file(${source} ${CMAKE_BINARY_DIR}/package/${name} @ONLY)
  execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/package/${name} COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${CMAKE_BINARY_DIR}/package/${name}.gz DESTINATION ${destination})
endfunction()
crateon_gzip_for_package(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in changelog ${crateon_package_doc})
crateon_gzip_for_package(${PROJECT_SOURCE_DIR}/resources/debian/crateon.1 crateon.1 ${CMAKE_INSTALL_MANDIR}/man1)
include(CPack)
