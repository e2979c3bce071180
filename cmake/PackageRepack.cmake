# Run by cpack once it has made the package: its control member made again as dpkg-deb
# makes it, compressed with xz as the data is (cpack writes control.tar.gz whatever the
# data's compression), its Installed-Size the one dpkg-gencontrol gives the package's files
# (cmake/PackageSize.cmake; cpack's own counts otherwise). The data member stays cpack's,
# byte for byte; the archive's members are dated by the commit, as dpkg-deb dates them.
include("${CPACK_VORQ_SOURCE_DIR}/cmake/PackageSize.cmake")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(work "${CPACK_TOPLEVEL_DIRECTORY}/repack")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}/files" "${work}/control" "${work}/members")
  execute_process(COMMAND dpkg-deb -x "${package}" "${work}/files" RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(NOT failed)
    execute_process(COMMAND sh -c "umask 022 && dpkg-deb -e \"$1\" \"$2\"" sh "${package}" "${work}/control"
      RESULT_VARIABLE failed ERROR_VARIABLE errors)
  endif()
  if(failed)
    message(FATAL_ERROR "unpacking ${package} failed: ${errors}")
  endif()
  vorq_installed_size("${work}/files" size)
  file(READ "${work}/control/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${size}\n" control "${control}")
  file(WRITE "${work}/control/control" "${control}")
  # The members in dpkg-deb's order and headers: debian-binary, control.tar.xz, then the
  # data as cpack packed it.
  execute_process(COMMAND sh -c "set -e
    cd \"$1\"
    epoch=\"$3\"
    ar p \"$2\" debian-binary > members/debian-binary
    data=$(ar t \"$2\" | grep '^data\\.tar')
    ar p \"$2\" \"$data\" > \"members/$data\"
    (cd control && find . -exec touch -h -d \"@$epoch\" {} + &&
      tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu -cf - .) |
      xz -T1 -c > members/control.tar.xz
    {
      printf '!<arch>\\n'
      for member in debian-binary control.tar.xz \"$data\"; do
        size=$(stat -c %s \"members/$member\")
        printf '%-16s%-12s%-6s%-6s%-8s%-10s`\\n' \"$member\" \"$epoch\" 0 0 100644 \"$size\"
        cat \"members/$member\"
        [ $((size % 2)) -eq 0 ] || printf '\\n'
      done
    } > members/package.deb
    mv members/package.deb \"$2\"" sh "${work}" "${package}" "$ENV{SOURCE_DATE_EPOCH}"
    RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "making ${package} again failed: ${errors}")
  endif()
  file(REMOVE_RECURSE "${work}")
endforeach()
