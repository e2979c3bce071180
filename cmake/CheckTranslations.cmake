# Runs lupdate over a library's sources on copies of its .ts files and fails when a text
# lacks its translation in a file, a translation has lost its text, or lupdate warns (a
# text whose class it cannot tell ends up in a context no translation is looked up in).
# -DLUPDATE, -DLIST (file list), -DINCLUDE (include root), -DTS (the .ts files), -DWORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(copies)
foreach(ts ${TS})
  get_filename_component(name ${ts} NAME)
  file(COPY_FILE ${ts} ${WORK}/${name})
  list(APPEND copies ${WORK}/${name})
endforeach()

execute_process(COMMAND ${LUPDATE} -silent -locations none -I ${INCLUDE} @${LIST} -ts ${copies}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${out}${err}" said)
if(NOT result EQUAL 0 OR NOT "${said}" STREQUAL "")
  message(FATAL_ERROR "lupdate failed or warned (exit ${result}):\n${said}")
endif()

set(faults "")
foreach(copy ${copies})
  get_filename_component(name ${copy} NAME)
  file(STRINGS ${copy} lines ENCODING UTF-8)
  set(context)
  set(source)
  foreach(line IN LISTS lines)
    if(line MATCHES "<name>(.*)</name>")
      set(context ${CMAKE_MATCH_1})
    elseif(line MATCHES "<source>(.*)")
      set(source ${CMAKE_MATCH_1})
      string(REPLACE "</source>" "" source "${source}")
    elseif(line MATCHES "type=\"(unfinished|vanished|obsolete)\"")
      string(APPEND faults "\n  ${name}: ${context}: \"${source}\" is ${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

if(NOT "${faults}" STREQUAL "")
  message(FATAL_ERROR "Texts without their translation, or translations without their text:${faults}\n"
    "Build the target <stem>_update_translations, then translate the new texts in both files "
    "(the English file holds the text as shown) and drop the vanished ones.")
endif()
