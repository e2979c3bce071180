# The compile options that make the programs and their debug symbols the same bytes from
# any checkout in any folder, with the compiler cache or without it: the source and
# build folders written as the cache writes them when it makes an object (relative to the
# build folder, the compiler's working folder: "../modules/...", "modules/..." for what
# the build generates, "." for the working folder), and the options left out of the debug
# information (the cache adds one of its own to the compilations it runs). Later maps win
# where two match: the build folder's over the source folder's it lies in.
file(RELATIVE_PATH vorq_source_from_build "${PROJECT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "/$" "" vorq_source_from_build "${vorq_source_from_build}")
if(vorq_source_from_build STREQUAL "")
  set(vorq_source_from_build .)
endif()
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=${vorq_source_from_build}/
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}/= -gno-record-gcc-switches)
