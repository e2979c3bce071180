include(GenerateExportHeader)

set(VORQ_EXPORT_DIR ${CMAKE_BINARY_DIR}/exports)
set(VORQ_WARNINGS -Wall -Wextra)

# The standard library, Qt Core and JsonCpp headers every target reads; each target
# gets its own precompiled copy (the flags of shared libraries and programs differ).
set(VORQ_COMMON_PCH
  <string> <vector> <map> <unordered_map> <memory> <functional> <mutex>
  <atomic> <thread> <chrono> <algorithm> <sstream>
  <json/json.h>
  <QtCore/QObject> <QtCore/QString> <QtCore/QByteArray> <QtCore/QDir>)

# vorq_library(<name> [SOURCES ...] [DIRS ...] [PUBLIC ...] [PRIVATE ...] [PCH ...])
# A shared library of the project. Without SOURCES it takes every .cpp/.h below its
# folder (or below DIRS). Exports through <name>_export.h and the macro
# <NAME>_EXPORT; headers are included as "<folder>/<file>.h" from modules/.
function(vorq_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DIRS;PUBLIC;PRIVATE;PCH" ${ARGN})
  if(NOT ARG_SOURCES)
    if(NOT ARG_DIRS)
      set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    foreach(d ${ARG_DIRS})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h)
      list(APPEND ARG_SOURCES ${found})
    endforeach()
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  string(TOUPPER ${name} upper)
  generate_export_header(${name}
    BASE_NAME ${upper}
    EXPORT_FILE_NAME ${VORQ_EXPORT_DIR}/${name}_export.h)
  target_include_directories(${name} PUBLIC
    ${PROJECT_SOURCE_DIR}/modules ${VORQ_EXPORT_DIR})
  target_compile_options(${name} PRIVATE ${VORQ_WARNINGS})
  target_link_libraries(${name} PUBLIC Qt5::Core JsonCpp::JsonCpp ${ARG_PUBLIC}
    PRIVATE ${ARG_PRIVATE})
  target_precompile_headers(${name} PRIVATE ${VORQ_COMMON_PCH} ${ARG_PCH})
endfunction()

# vorq_program(<name> SOURCES ... [LIBS ...])
function(vorq_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/modules ${VORQ_EXPORT_DIR})
  target_compile_options(${name} PRIVATE ${VORQ_WARNINGS})
  target_link_libraries(${name} PRIVATE Qt5::Core JsonCpp::JsonCpp ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${VORQ_COMMON_PCH} ${ARG_PCH})
endfunction()
