# Run by cpack once the project is installed into its staging folder, before the package
# is made of it: lays the folder out as a Debian package.
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
set(folder "${stage}${CPACK_VORQ_PACKAGE_FOLDER}")
set(packaging "${CPACK_VORQ_SOURCE_DIR}/packaging/linux")
set(name "${CPACK_PACKAGE_NAME}")
set(doc "${stage}/usr/share/doc/${name}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "${ARGN} failed: ${errors}")
  endif()
endfunction()

# The desktop's files where the desktop looks; the menu entry names the program in /opt.
file(MAKE_DIRECTORY "${stage}/usr/share" "${stage}/usr/bin" "${stage}/usr/share/man/man1" "${doc}"
  "${stage}/usr/share/lintian/overrides")
foreach(part applications metainfo icons)
  file(RENAME "${folder}/share/${part}" "${stage}/usr/share/${part}")
endforeach()

# The command on PATH and its manual (dated by the install, cmake/InstallDesktopFiles.cmake).
file(CREATE_LINK "${CPACK_VORQ_PACKAGE_FOLDER}/kiv_tallo_workbench" "${stage}/usr/bin/${name}" SYMBOLIC)
run(sh -c "gzip -9 -n -c '${folder}/share/man/man1/${name}.1' > '${stage}/usr/share/man/man1/${name}.1.gz'")
file(REMOVE_RECURSE "${folder}/share")

# What Debian asks of every package: its copyright and its changelog, compressed, dated
# by the commit (SOURCE_DATE_EPOCH).
string(TIMESTAMP stamp "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(VORQ_PACKAGE_NAME "${name}")
set(VORQ_APPLICATION_VERSION "${CPACK_PACKAGE_VERSION}")
configure_file("${packaging}/changelog.in" "${CPACK_TOPLEVEL_DIRECTORY}/changelog" @ONLY)
run(sh -c "gzip -9 -n -c '${CPACK_TOPLEVEL_DIRECTORY}/changelog' > '${doc}/changelog.gz'")
file(COPY "${packaging}/copyright" DESTINATION "${doc}")
file(COPY_FILE "${packaging}/lintian-overrides" "${stage}/usr/share/lintian/overrides/${name}")

# The debug symbols, by build id, into the tree of the "-dbgsym" package, as Debian ships
# its own (apt installs, upgrades and removes them with the program; gdb finds them in
# /usr/lib/debug/.build-id); then the programs and libraries stripped as Debian strips them.
set(debug "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym")
file(REMOVE_RECURSE "${debug}")
file(GLOB libraries "${folder}/*.so")
set(programs)
foreach(program IN LISTS CPACK_VORQ_PROGRAMS)
  list(APPEND programs "${folder}/${program}")
endforeach()
set(ids)
foreach(file IN LISTS programs libraries)
  execute_process(COMMAND readelf -n "${file}" OUTPUT_VARIABLE notes RESULT_VARIABLE failed)
  if(failed OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${file} has no build id")
  endif()
  list(APPEND ids "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
  set(kept "${debug}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
  get_filename_component(kept_dir "${kept}" DIRECTORY)
  file(MAKE_DIRECTORY "${kept_dir}")
  run(objcopy --only-keep-debug --compress-debug-sections "${file}" "${kept}")
  file(CHMOD "${kept}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  if(file MATCHES "\\.so$")
    run(strip --remove-section=.comment --remove-section=.note --strip-unneeded "${file}")
  else()
    run(strip --remove-section=.comment --remove-section=.note "${file}")
  endif()
endforeach()
list(SORT ids)
string(REPLACE ";" " " ids "${ids}")

# The dependencies the programs' libraries name, found by dpkg-shlibdeps over the programs
# and libraries themselves (cpack's own search runs `file` on each of the package's six
# hundred files first), after the ones the programs load at run time.
if(NOT VORQ_TREE_ONLY)
  set(elf)
  foreach(file IN LISTS programs libraries)
    file(RELATIVE_PATH file "${stage}" "${file}")
    list(APPEND elf "./${file}")
  endforeach()
  # It wants a source package's control file, and the tree's root where $ORIGIN leads.
  file(MAKE_DIRECTORY "${stage}/debian" "${stage}/DEBIAN")
  file(WRITE "${stage}/debian/control" "")
  execute_process(COMMAND dpkg-shlibdeps --ignore-missing-info -O ${elf} WORKING_DIRECTORY "${stage}"
    OUTPUT_VARIABLE found ERROR_VARIABLE errors RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REMOVE_RECURSE "${stage}/debian" "${stage}/DEBIAN")
  if(failed OR NOT found MATCHES "Depends=")
    message(FATAL_ERROR "dpkg-shlibdeps failed: ${errors}")
  endif()
  string(REGEX REPLACE "^.*Depends=" "" found "${found}")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${found}")
endif()
# Its documentation is the package's, through the link Debian's debug packages carry.
file(MAKE_DIRECTORY "${debug}/usr/share/doc" "${debug}/DEBIAN")
file(CREATE_LINK "${name}" "${debug}/usr/share/doc/${name}-dbgsym" SYMBOLIC)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
include("${CPACK_VORQ_SOURCE_DIR}/cmake/PackageSize.cmake")
vorq_installed_size("${debug}" size)
file(WRITE "${debug}/DEBIAN/control" "Package: ${name}-dbgsym
Source: ${name}
Version: ${CPACK_PACKAGE_VERSION}
Auto-Built-Package: debug-symbols
Architecture: ${arch}
Maintainer: ${CPACK_PACKAGE_CONTACT}
Installed-Size: ${size}
Depends: ${name} (= ${CPACK_PACKAGE_VERSION})
Section: debug
Priority: optional
Description: debug symbols for ${name}
Build-Ids: ${ids}
")
run(sh -c "cd '${debug}' && find usr -type f | LC_ALL=C sort | xargs md5sum > DEBIAN/md5sums")
# Every file dated by the commit, as the package's own.
run(find "${debug}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +)
if(NOT VORQ_TREE_ONLY)
  set(dbgsym "${CPACK_PACKAGE_DIRECTORY}/${name}-dbgsym_${CPACK_PACKAGE_VERSION}_${arch}.deb")
  # One thread, as xz's output depends on the number of threads it compresses with (by
  # default the machine's cores); the lightest level, as the sections are compressed
  # already (xz's heaviest takes 2 % off, four times slower).
  run(dpkg-deb --threads-max=1 -z0 -Zxz --root-owner-group --build "${debug}" "${dbgsym}")
  message(STATUS "the debug symbols: ${dbgsym}")
endif()
