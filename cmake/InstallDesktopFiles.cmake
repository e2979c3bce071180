# Run by `cmake --install` (and by CPack): writes the menu entry, the metadata and the
# manual for the program where this install puts it, CMAKE_INSTALL_PREFIX, below its
# "share". Takes VORQ_DESKTOP_ID, VORQ_APPLICATION_VERSION, VORQ_BUILD_INFO (the header
# the about dialog's build line comes from, whose date the metadata and the manual carry)
# and VORQ_PACKAGING_DIR.
set(share "${CMAKE_INSTALL_PREFIX}/share")

file(STRINGS "${VORQ_BUILD_INFO}" dated REGEX "^#define VORQ_BUILD_DATE \"[0-9]+-[0-9]+-[0-9]+\"$")
if(NOT dated MATCHES "\"([0-9-]+)\"")
  message(FATAL_ERROR "no commit date in ${VORQ_BUILD_INFO}: build in a git checkout")
endif()
set(VORQ_APPLICATION_DATE "${CMAKE_MATCH_1}")

# The entry's Exec: quoted, the characters special inside quotes escaped, and every
# backslash doubled once more for the entry's own escapes.
set(program "${CMAKE_INSTALL_PREFIX}/kiv_tallo_workbench")
string(REPLACE "\\" "\\\\" program "${program}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\${special}" program "${program}")
endforeach()
string(REPLACE "\\" "\\\\" program "${program}")
set(VORQ_DESKTOP_EXEC "\"${program}\"")

foreach(file "applications/${VORQ_DESKTOP_ID}.desktop|workbench.desktop.in"
             "metainfo/${VORQ_DESKTOP_ID}.metainfo.xml|workbench.metainfo.xml.in"
             "man/man1/kiv-tallo-workbench.1|kiv-tallo-workbench.1.in")
  string(REPLACE "|" ";" parts "${file}")
  list(GET parts 0 target)
  list(GET parts 1 source)
  set(path "$ENV{DESTDIR}${share}/${target}")
  message(STATUS "Installing: ${path}")
  configure_file("${VORQ_PACKAGING_DIR}/${source}" "${path}" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${path}")
endforeach()
