# The Debian package (scripts/package): the application folder under /opt, the desktop's
# files where the desktop looks for them (VORQ_DESKTOP_FILES_DIR=/usr/share), and the
# dependencies the programs' libraries name, found by dpkg-shlibdeps.
set(VORQ_PACKAGE_NAME kiv-tallo-workbench)
set(VORQ_PACKAGE_FOLDER /opt/kiv_tallo_workbench)

if(IS_ABSOLUTE "${VORQ_DESKTOP_FILES_DIR}")
  # What Debian asks of every package: its copyright and its changelog, compressed.
  set(doc ${VORQ_DESKTOP_FILES_DIR}/doc/${VORQ_PACKAGE_NAME})
  set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  string(TIMESTAMP stamp "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
  add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
    VERBATIM)
  add_custom_target(vorq_package_changelog ALL DEPENDS ${changelog})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/copyright ${changelog} DESTINATION ${doc})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/lintian-overrides
    DESTINATION ${VORQ_DESKTOP_FILES_DIR}/lintian/overrides RENAME ${VORQ_PACKAGE_NAME})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VORQ_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${VORQ_APPLICATION_VERSION})
set(CPACK_PACKAGE_VENDOR ZorVan)
set(CPACK_PACKAGE_CONTACT "ZorVan workbench team <workbench@zorvan.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workbench of a shop's customer-service agents")
# The summary is the first line; this the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The consultations waiting for an answer, the chat with each customer, quick
phrases, transfers to colleagues and the reminders of consultations left
without a reply.")
# The programs' folder is the install prefix; the desktop's files are absolute paths.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${VORQ_PACKAGE_FOLDER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${VORQ_PACKAGE_FOLDER})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not name: the plug-ins Qt and libvlc load at run time (sound,
# the SVG icons, the decoders of the video covers) and the web engine's resources.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt5multimedia5-plugins, libqt5svg5, libqt5webengine-data, vlc-plugin-base, vlc-plugin-video-output")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-dejavu-core, qttranslations5-l10n")
include(CPack)
