# The names of the emoji codes ("#E-s31" is "[Smile]" in English, "[微笑]" in Chinese) for the
# pages, from the program's own table and its two translations: one list for the windows and the
# pages. Writes common/faces.js into OUT_DIR at configure time.
set(face_table ${PROJECT_SOURCE_DIR}/modules/vorq_ui/ResMgrService.cpp)
set(face_language ${PROJECT_SOURCE_DIR}/modules/vorq_ui/resources/language)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${face_table} ${face_language}/VorqUiZH.ts
  ${face_language}/VorqUiEN.ts)

# <prefix>_<MD5 of the source> holds the translation of each text of the QObject context.
foreach(language ZH EN)
  file(STRINGS ${face_language}/VorqUi${language}.ts ts_lines ENCODING UTF-8)
  set(in_qobject FALSE)
  set(source "")
  foreach(line IN LISTS ts_lines)
    if(line MATCHES "<name>(.*)</name>")
      set(in_qobject FALSE)
      if(CMAKE_MATCH_1 STREQUAL "QObject")
        set(in_qobject TRUE)
      endif()
    elseif(in_qobject AND line MATCHES "<source>(.*)</source>")
      # The table writes the text as C++ does; the file as XML.
      string(REPLACE "&apos;" "'" source "${CMAKE_MATCH_1}")
    elseif(in_qobject AND line MATCHES "<translation>(.*)</translation>")
      string(MD5 key "${source}")
      set(${language}_${key} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

file(STRINGS ${face_table} table_lines REGEX "\\{\"#E-[a-z][0-9][0-9]\", QT_TRANSLATE_NOOP" ENCODING UTF-8)
set(english "")
set(chinese "")
foreach(line IN LISTS table_lines)
  if(NOT line MATCHES "\\{\"(#E-[a-z][0-9][0-9])\", QT_TRANSLATE_NOOP\\(\"QObject\", \"([^\"]*)\"\\)\\}")
    continue()
  endif()
  set(code "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  string(MD5 key "${name}")
  set(zh "${name}")
  set(en "${name}")
  if(DEFINED ZH_${key})
    set(zh "${ZH_${key}}")
  endif()
  if(DEFINED EN_${key})
    set(en "${EN_${key}}")
  endif()
  foreach(var en zh)
    string(REPLACE "&apos;" "'" ${var} "${${var}}")
    string(REPLACE "&quot;" "\"" ${var} "${${var}}")
    string(REPLACE "&lt;" "<" ${var} "${${var}}")
    string(REPLACE "&gt;" ">" ${var} "${${var}}")
    string(REPLACE "&amp;" "&" ${var} "${${var}}")
    string(REPLACE "\\" "\\\\" ${var} "${${var}}")
    string(REPLACE "'" "\\'" ${var} "${${var}}")
  endforeach()
  string(APPEND english "        '${code}': '${en}',\n")
  string(APPEND chinese "        '${code}': '${zh}',\n")
endforeach()

file(WRITE ${OUT_DIR}/common/faces.js "'use strict';
// Made by the build from the program's emoji table and its translation: the name a reader
// says for an emoji code in a text, in the page's language.
(function () {
    const ENGLISH = {
${english}    };
    const CHINESE = {
${chinese}    };
    const names = window.Workbench && window.Workbench.Texts && window.Workbench.Texts.chinese ? CHINESE : ENGLISH;
    window.Workbench = window.Workbench || {};
    window.Workbench.faceName = (code) => names[code] || code;
})();
")
