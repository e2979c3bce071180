# The tree of the Debian package and of its "-dbgsym" package laid out as cpack lays them
# out (the install into a staging folder, then cmake/PackageStage.cmake), without the
# archives: two trees of one build compare where two packagings would, without the time
# their compression takes.
#   cmake -DBUILD=<build folder> -DSTAGE=<empty folder> -P cmake/PackageTree.cmake
# The package's tree is then <folder>/tree, the debug package's <folder>/dbgsym.
if(NOT BUILD OR NOT STAGE)
  message(FATAL_ERROR "usage: cmake -DBUILD=<build folder> -DSTAGE=<empty folder> -P PackageTree.cmake")
endif()
include("${BUILD}/CPackConfig.cmake")
include("${CPACK_PROJECT_CONFIG_FILE}")
set(CPACK_TEMPORARY_INSTALL_DIRECTORY "${STAGE}/tree")
set(CPACK_TOPLEVEL_DIRECTORY "${STAGE}")
set(CPACK_PACKAGE_DIRECTORY "${STAGE}")
set(ENV{DESTDIR} "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${CPACK_PACKAGING_INSTALL_PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the install into ${CPACK_TEMPORARY_INSTALL_DIRECTORY} failed")
endif()
set(VORQ_TREE_ONLY ON)
include("${CPACK_PRE_BUILD_SCRIPTS}")
