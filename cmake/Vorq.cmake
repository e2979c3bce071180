include(GenerateExportHeader)

set(VORQ_EXPORT_DIR ${CMAKE_BINARY_DIR}/exports)
# A warning in the project's own code fails its build; Qt's and the system's headers come
# through imported targets, as system headers, and warn nothing.
option(VORQ_WERROR "Warnings in the project's code fail the build" ON)
set(VORQ_WARNINGS -Wall -Wextra)
if(VORQ_WERROR)
  list(APPEND VORQ_WARNINGS -Werror)
endif()

# The standard library, Qt Core and JsonCpp headers every target reads.
set(VORQ_COMMON_PCH
  <string> <vector> <map> <unordered_map> <memory> <functional> <mutex>
  <atomic> <thread> <chrono> <algorithm> <sstream>
  <json/json.h>
  <QtCore/QObject> <QtCore/QString> <QtCore/QByteArray> <QtCore/QDir>)
# What the libraries and programs read besides: one copy for all of them. A copy per
# library that added a header cost a compile of its own (5 to 23 s each, eleven of
# them) and saved less than that in their few batches. The host takes only the include
# folders of VORQ_PCH_INCLUDES_LIBRARY: a macro it was made with (QT_WIDGETS_LIB ...)
# would have to be defined in every target that takes the header.
set(VORQ_PCH_LIBRARY
  <QtWidgets/QWidget> <QtGui/QPainter>
  <QtNetwork/QTcpSocket> <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply>
  <log4cplus/logger.h> <log4cplus/loggingmacros.h> <sqlite3.h> <zlib.h>)
set(VORQ_PCH_INCLUDES_LIBRARY Qt5::Gui Qt5::Widgets Qt5::Network log4cplus::log4cplus SQLite::SQLite3 ZLIB::ZLIB)

# vorq_precompile(<target> <kind> [NONE]): the common headers precompiled once per kind
# of target (LIBRARY, PROGRAM, TEST, BENCH) and reused by every target of that kind;
# NONE takes the kind's flags without a precompiled header. One copy per target cost
# 150 MB each. The compiler takes a precompiled header only where every macro
# it was made with is defined alike, so each kind's copy is made in an object library
# of its own, linked to the least its kind shares (VORQ_PCH_LIBS_<kind>), without a
# library's export macro, and given the include folders of VORQ_PCH_INCLUDES_<kind>.
function(vorq_precompile target kind)
  # A program compiles with a library's flags (Qt's -fPIC comes after CMake's -fPIE).
  if(kind STREQUAL "PROGRAM")
    set(kind LIBRARY)
  endif()
  # Test programs compile at VORQ_TEST_OPTIMIZE (no optimisation by default): their
  # cases mostly wait on the stand-in and the window system, and optimising them took
  # half the build's time; the libraries they test keep the build type's flags. The
  # level also sets __OPTIMIZE__, so their precompiled header is made at the same one.
  set(level)
  if(kind STREQUAL "TEST")
    set(level ${VORQ_TEST_OPTIMIZE})
    # The checked calls need an optimised build; unoptimised test code goes without.
    if(VORQ_TEST_OPTIMIZE MATCHES "^(-O0)?$")
      list(APPEND level -U_FORTIFY_SOURCE)
    endif()
    target_compile_options(${target} PRIVATE ${level})
  endif()
  if(ARGN STREQUAL "NONE")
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
    target_compile_options(${host} PRIVATE ${VORQ_WARNINGS} ${level})
    target_link_libraries(${host} PRIVATE Qt5::Core JsonCpp::JsonCpp ${VORQ_PCH_LIBS_${kind}})
    foreach(lib IN LISTS VORQ_PCH_INCLUDES_${kind})
      target_include_directories(${host} SYSTEM PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_precompile_headers(${host} PRIVATE ${VORQ_COMMON_PCH} ${VORQ_PCH_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# vorq_library(<name> [OBJECTS] [SOURCES ...] [DIRS ...] [PUBLIC ...] [PRIVATE ...])
# A shared library of the project. Without SOURCES it takes every .cpp/.h below its
# folder (or below DIRS). Exports through <name>_export.h and the macro
# <NAME>_EXPORT; headers are included as "<folder>/<file>.h" from modules/.
# OBJECTS compiles the sources once into the object library <name>_objects, which the
# shared library is linked from and which tests link to reach the classes it does not
# export.
function(vorq_library name)
  cmake_parse_arguments(ARG "OBJECTS" "" "SOURCES;DIRS;PUBLIC;PRIVATE" ${ARGN})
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
  vorq_precompile(${compiled} LIBRARY)
endfunction()

# vorq_program(<name> SOURCES ... [LIBS ...])
function(vorq_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/modules ${VORQ_EXPORT_DIR})
  target_compile_options(${name} PRIVATE ${VORQ_WARNINGS})
  target_link_libraries(${name} PRIVATE Qt5::Core JsonCpp::JsonCpp ${ARG_LIBS})
  vorq_precompile(${name} PROGRAM)
endfunction()

# The project's shared libraries <target> reaches through its links and theirs, in
# <libraries>, and in <engine> whether the web engine is among what it reaches.
function(vorq_reached_libraries target libraries engine)
  set(reached)
  set(with_engine FALSE)
  set(todo ${target})
  set(seen ${target})
  while(todo)
    list(POP_FRONT todo current)
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    get_target_property(type ${current} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${current} LINK_LIBRARIES)
      list(APPEND links ${own})
    endif()
    foreach(item IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      # The engine's imported targets are seen only in the folders that find it.
      if(item MATCHES "^Qt5::WebEngine")
        set(with_engine TRUE)
      endif()
      if(NOT TARGET "${item}" OR item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${item})
      get_target_property(imported ${item} IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(type ${item} TYPE)
      if(type STREQUAL "SHARED_LIBRARY")
        list(APPEND reached ${item})
      endif()
      list(APPEND todo ${item})
    endforeach()
  endwhile()
  set(${libraries} ${reached} PARENT_SCOPE)
  set(${engine} ${with_engine} PARENT_SCOPE)
endfunction()

# vorq_project_targets(<variable>): every target the project defines, in every folder.
function(vorq_project_targets variable)
  set(all)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${variable} ${all} PARENT_SCOPE)
endfunction()

# vorq_engine_programs_load_ours_first(): every program that loads the web engine
# names the project's shared libraries it reaches first on its link line, so the
# dynamic linker finds their definitions before the engine's. The engine exports its
# own copies of a few standard-library vtables (the shared states of make_shared<bool>,
# atomic<int> and vector<unsigned char>, the regex automaton's) whose type records it
# keeps hidden. A library of ours loaded after it took the engine's copy for its own
# objects, and UndefinedBehaviorSanitizer then read a call through that vtable as a
# call on an object of another type. Called once, after every target is defined.
function(vorq_engine_programs_load_ours_first)
  vorq_project_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    vorq_reached_libraries(${target} libraries engine)
    if(NOT engine OR NOT libraries)
      continue()
    endif()
    set(files)
    foreach(library IN LISTS libraries)
      list(APPEND files "$<TARGET_FILE:${library}>")
    endforeach()
    list(JOIN files " " files)
    # Link options come before every library on the line; kept even where the
    # program itself calls none of them.
    set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS
      "SHELL:-Wl,--push-state,--no-as-needed ${files} -Wl,--pop-state")
  endforeach()
endfunction()

# Once every target is defined: AUTOMOC only for the targets whose sources declare a
# Qt class (or headers moc reads beside them). For every other one it compiled an
# empty mocs_compilation.cpp with the target's precompiled header: 0.3 s of loading
# a library's, 1.3 s a test program's, in 129 targets.
function(vorq_automoc_where_needed)
  vorq_project_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(needed FALSE)
    foreach(source IN LISTS sources)
      # Built of another target's objects: without AUTOMOC, that target's moc object
      # was left out of $<TARGET_OBJECTS>.
      if(source MATCHES "^\\$<")
        set(needed TRUE)
        break()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      if(NOT path MATCHES "\\.(cpp|cxx|cc|h|hpp)$")
        continue()
      endif()
      # A generated source may declare anything.
      if(NOT EXISTS ${path})
        set(needed TRUE)
        break()
      endif()
      set(read ${path})
      if(path MATCHES "^(.*)\\.(cpp|cxx|cc)$")
        foreach(header ${CMAKE_MATCH_1}.h ${CMAKE_MATCH_1}.hpp ${CMAKE_MATCH_1}_p.h)
          if(EXISTS ${header})
            list(APPEND read ${header})
          endif()
        endforeach()
      endif()
      foreach(file IN LISTS read)
        file(STRINGS ${file} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(found)
          set(needed TRUE)
          break()
        endif()
      endforeach()
      if(needed)
        break()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()
