# Translation files: each library keeps <stem>ZH.ts and <stem>EN.ts beside its sources; the
# build compiles them into bin/resources/language/<stem>{ZH,EN}.qm, where the language
# manager loads them. The English files hold the source texts as they are shown.
find_package(Qt5LinguistTools 5.15 REQUIRED)
get_target_property(VORQ_LUPDATE Qt5::lupdate IMPORTED_LOCATION)
set(VORQ_LANGUAGE_DIR ${CMAKE_BINARY_DIR}/bin/resources/language)

# vorq_translations(<stem> TARGET <library> DIR <folder of the .ts files> SOURCES <folders
# and files> [EXCLUDE <regular expressions of paths>]): the two .qm files of <stem>, built
# with the library; the target <stem>_update_translations brings the .ts files
# in line with the texts of SOURCES (new texts come in unfinished, gone ones are dropped);
# the test entry translations_<stem> (tests/translations) fails while a text lacks its translation in either
# language, a translation has lost its text, or lupdate cannot tell a text's class.
function(vorq_translations stem)
  cmake_parse_arguments(ARG "" "TARGET;DIR" "SOURCES;EXCLUDE" ${ARGN})
  set(ts ${ARG_DIR}/${stem}ZH.ts ${ARG_DIR}/${stem}EN.ts)
  set_source_files_properties(${ts} PROPERTIES OUTPUT_LOCATION ${VORQ_LANGUAGE_DIR})
  qt5_add_translation(qm_files ${ts} OPTIONS -silent)
  add_custom_target(${stem}_translations ALL DEPENDS ${qm_files})
  add_dependencies(${ARG_TARGET} ${stem}_translations)

  set(files)
  foreach(source ${ARG_SOURCES})
    if(IS_DIRECTORY ${source})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${source}/*.cpp ${source}/*.h ${source}/*.ui)
      list(APPEND files ${found})
    else()
      list(APPEND files ${source})
    endif()
  endforeach()
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER files EXCLUDE REGEX ${pattern})
  endforeach()
  list(SORT files)
  string(REPLACE ";" "\n" lines "${files}")
  set(list_file ${CMAKE_BINARY_DIR}/translations/${stem}.lst)
  file(WRITE ${list_file} "${lines}\n")

  # Includes resolve through the modules folder, so lupdate knows the namespaces of the
  # classes whose members a source defines.
  set(lupdate_args -silent -locations none -I ${PROJECT_SOURCE_DIR}/modules @${list_file})
  add_custom_target(${stem}_update_translations
    COMMAND ${VORQ_LUPDATE} ${lupdate_args} -no-obsolete -ts ${ts}
    COMMENT "Bringing ${stem}ZH.ts and ${stem}EN.ts in line with the sources" VERBATIM)
  # The test entries are made with the other tests (tests/translations).
  set_property(GLOBAL APPEND PROPERTY VORQ_TRANSLATION_CHECKS "${stem}|${list_file}|${ARG_DIR}")
endfunction()
