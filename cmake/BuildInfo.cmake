# Writes OUTPUT with the commit the build is made from and that commit's date (in UTC, as
# the package's changelog dates it from the commit's time), and leaves it untouched while
# they stay the same, so that only a new commit rebuilds its readers. The desktop's files
# take the date from it too (cmake/InstallDesktopFiles.cmake).
#   cmake -DSOURCE_DIR=<tree> -DOUTPUT=<header> -P BuildInfo.cmake
# The commit's name cut to eight digits: git's own abbreviation grows with the number of
# objects of the clone, and a shallow clone would build other bytes.
execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 "--format=%H %ct" HEAD
  OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
set(commit "unknown")
set(date "unknown")
if(NOT failed AND described MATCHES "^([0-9a-f]+) ([0-9]+)$")
  string(SUBSTRING "${CMAKE_MATCH_1}" 0 8 commit)
  set(ENV{SOURCE_DATE_EPOCH} "${CMAKE_MATCH_2}")
  string(TIMESTAMP date "%Y-%m-%d" UTC)
endif()
set(text "#pragma once\n// Written by the build: the commit it was made from and its date.\n#define VORQ_BUILD_COMMIT \"${commit}\"\n#define VORQ_BUILD_DATE \"${date}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
