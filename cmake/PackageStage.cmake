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
file(REMOVE_RECURSE "${folder}/share")

# The command on PATH and its manual.
file(CREATE_LINK "${CPACK_VORQ_PACKAGE_FOLDER}/kiv_tallo_workbench" "${stage}/usr/bin/${name}" SYMBOLIC)
run(sh -c "gzip -9 -n -c '${packaging}/${name}.1' > '${stage}/usr/share/man/man1/${name}.1.gz'")

# What Debian asks of every package: its copyright and its changelog, compressed, dated
# by the commit (SOURCE_DATE_EPOCH).
string(TIMESTAMP stamp "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(VORQ_PACKAGE_NAME "${name}")
set(VORQ_APPLICATION_VERSION "${CPACK_PACKAGE_VERSION}")
configure_file("${packaging}/changelog.in" "${CPACK_TOPLEVEL_DIRECTORY}/changelog" @ONLY)
run(sh -c "gzip -9 -n -c '${CPACK_TOPLEVEL_DIRECTORY}/changelog' > '${doc}/changelog.gz'")
file(COPY "${packaging}/copyright" DESTINATION "${doc}")
file(COPY_FILE "${packaging}/lintian-overrides" "${stage}/usr/share/lintian/overrides/${name}")

# The debug symbols, by build id, into an archive beside the package; then the programs
# and libraries stripped as Debian strips them.
set(debug "${CPACK_TOPLEVEL_DIRECTORY}/debug")
file(REMOVE_RECURSE "${debug}")
file(GLOB libraries "${folder}/*.so")
set(programs)
foreach(program IN LISTS CPACK_VORQ_PROGRAMS)
  list(APPEND programs "${folder}/${program}")
endforeach()
foreach(file IN LISTS programs libraries)
  execute_process(COMMAND readelf -n "${file}" OUTPUT_VARIABLE notes RESULT_VARIABLE failed)
  if(failed OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${file} has no build id")
  endif()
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
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(archive "${CPACK_PACKAGE_DIRECTORY}/${name}_${CPACK_PACKAGE_VERSION}_${arch}.debug.tar.xz")
run(sh -c "tar --sort=name --mtime=@$ENV{SOURCE_DATE_EPOCH} --owner=0 --group=0 --numeric-owner \
--pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime -cf - -C '${debug}' usr | xz -T1 -9 > '${archive}'")
message(STATUS "the debug symbols: ${archive}")
