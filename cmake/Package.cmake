# The Debian package (scripts/package, or `cpack -B <folder>` in any build folder): the
# application folder under /opt, its menu entry, icons and metadata moved where the
# desktop looks (/usr/share), the command on PATH with its manual, and the dependencies
# the programs' libraries name, found by dpkg-shlibdeps. The same commit gives the same
# package, with the compiler cache or without (cmake/PackageReproducible.cmake): every
# date is the commit's (SOURCE_DATE_EPOCH), the programs carry no build folder. The
# programs' debug symbols go into the package "<package>-dbgsym" beside it, for the crash
# reports' backtraces.
set(VORQ_PACKAGE_NAME kiv-tallo-workbench)
set(VORQ_PACKAGE_FOLDER /opt/kiv_tallo_workbench)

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
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${VORQ_PACKAGE_FOLDER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${VORQ_PACKAGE_FOLDER})
# Stripped by the stage script, once the debug symbols are kept.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The data with xz; cmake/PackageRepack.cmake compresses the control member alike.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' dependencies are found by cmake/PackageStage.cmake, after these.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# What the libraries do not name: the plug-ins Qt and libvlc load at run time (sound, the
# decoders and outputs of the video covers, and libvlc's plug-in cache, without which
# every start scans them all) and xdg-open, which opens links, files and folders.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt5multimedia5-plugins, vlc-plugin-base, vlc-plugin-video-output, libvlc-bin, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-dejavu-core, qttranslations5-l10n")
# The input box's calculator button starts the first of these it finds.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-calculator | kcalc | galculator | mate-calc | x11-apps")
# An upgrade under running workbenches says so on the upgrade's terminal: before, that it
# replaces their files (preinst), after, that they run the old version until restarted
# (postinst). Each running workbench tells its agent to restart it (watchProgramReplaced).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  "${PROJECT_SOURCE_DIR}/packaging/linux/preinst;${PROJECT_SOURCE_DIR}/packaging/linux/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Read by cpack at its start: the commit's date when no SOURCE_DATE_EPOCH is given.
set(CPACK_VORQ_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_VORQ_PACKAGE_FOLDER ${VORQ_PACKAGE_FOLDER})
set(CPACK_VORQ_DESKTOP_ID ${VORQ_DESKTOP_ID})
set(CPACK_VORQ_PROGRAMS ${VORQ_INSTALLED_PROGRAMS})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageDate.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageStage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageRepack.cmake)
include(CPack)
