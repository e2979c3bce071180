include(GenerateExportHeader)

set(VORQ_EXPORT_DIR ${CMAKE_BINARY_DIR}/exports)
set(VORQ_WARNINGS -Wall -Wextra)

# The standard library, Qt Core and JsonCpp headers every target reads.
set(VORQ_COMMON_PCH
  <string> <vector> <map> <unordered_map> <memory> <functional> <mutex>
  <atomic> <thread> <chrono> <algorithm> <sstream>
  <json/json.h>
  <QtCore/QObject> <QtCore/QString> <QtCore/QByteArray> <QtCore/QDir>)

# vorq_precompile(<target> <kind> [headers ...]): the common headers precompiled once
# per kind of target (LIBRARY, PROGRAM, TEST, BENCH) and reused by every target of
# that kind; a target with headers of its own gets its own copy. One copy per target
# cost 150 MB each. The compiler takes a precompiled header only where every macro
# it was made with is defined alike, so each kind's copy is made in an object library
# of its own, linked to the least its kind shares (VORQ_PCH_LIBS_<kind>), without a
# library's export macro.
function(vorq_precompile target kind)
  if(ARGN)
    target_precompile_headers(${target} PRIVATE ${VORQ_COMMON_PCH} ${ARGN})
    return()
  endif()
  set(host vorq_pch_${kind})
  if(NOT TARGET ${host})
    # The precompiled header is only made for a target with a source of its own.
    set(empty ${CMAKE_BINARY_DIR}/vorq_pch_host.cpp)
    if(NOT EXISTS ${empty})
      file(WRITE ${empty} "")
    endif()
    add_library(${host} OBJECT ${empty})
    # No Qt classes of its own: moc would only warn that the empty source is empty.
    set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_compile_options(${host} PRIVATE ${VORQ_WARNINGS})
    target_link_libraries(${host} PRIVATE Qt5::Core JsonCpp::JsonCpp ${VORQ_PCH_LIBS_${kind}})
    target_precompile_headers(${host} PRIVATE ${VORQ_COMMON_PCH} ${VORQ_PCH_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# vorq_library(<name> [OBJECTS] [SOURCES ...] [DIRS ...] [PUBLIC ...] [PRIVATE ...] [PCH ...])
# A shared library of the project. Without SOURCES it takes every .cpp/.h below its
# folder (or below DIRS). Exports through <name>_export.h and the macro
# <NAME>_EXPORT; headers are included as "<folder>/<file>.h" from modules/.
# OBJECTS compiles the sources once into the object library <name>_objects, which the
# shared library is linked from and which tests link to reach the classes it does not
# export.
function(vorq_library name)
  cmake_parse_arguments(ARG "OBJECTS" "" "SOURCES;DIRS;PUBLIC;PRIVATE;PCH" ${ARGN})
  if(NOT ARG_SOURCES)
    if(NOT ARG_DIRS)
      set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    foreach(d ${ARG_DIRS})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h)
      list(APPEND ARG_SOURCES ${found})
    endforeach()
  endif()
  set(compiled ${name})
  if(ARG_OBJECTS)
    set(compiled ${name}_objects)
    add_library(${compiled} OBJECT ${ARG_SOURCES})
    target_compile_definitions(${compiled} PRIVATE ${name}_EXPORTS)
    add_library(${name} SHARED $<TARGET_OBJECTS:${compiled}>)
    target_link_libraries(${name} PUBLIC Qt5::Core JsonCpp::JsonCpp ${ARG_PUBLIC}
      PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  string(TOUPPER ${name} upper)
  generate_export_header(${name}
    BASE_NAME ${upper}
    EXPORT_FILE_NAME ${VORQ_EXPORT_DIR}/${name}_export.h)
  target_include_directories(${compiled} PUBLIC
    ${PROJECT_SOURCE_DIR}/modules ${VORQ_EXPORT_DIR})
  target_compile_options(${compiled} PRIVATE ${VORQ_WARNINGS})
  if(ARG_OBJECTS)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/modules ${VORQ_EXPORT_DIR})
    # Who links the objects links what they need.
    target_link_libraries(${compiled} PUBLIC Qt5::Core JsonCpp::JsonCpp ${ARG_PUBLIC} ${ARG_PRIVATE})
  else()
    target_link_libraries(${name} PUBLIC Qt5::Core JsonCpp::JsonCpp ${ARG_PUBLIC}
      PRIVATE ${ARG_PRIVATE})
  endif()
  vorq_precompile(${compiled} LIBRARY ${ARG_PCH})
endfunction()

# vorq_program(<name> SOURCES ... [LIBS ...])
function(vorq_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/modules ${VORQ_EXPORT_DIR})
  target_compile_options(${name} PRIVATE ${VORQ_WARNINGS})
  target_link_libraries(${name} PRIVATE Qt5::Core JsonCpp::JsonCpp ${ARG_LIBS})
  vorq_precompile(${name} PROGRAM ${ARG_PCH})
endfunction()
