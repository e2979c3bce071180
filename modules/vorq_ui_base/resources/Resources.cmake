# The application's "resources" folder beside the programs: the style and image packages
# of the skins and densities, the emoji pictures and the translations, all made from the
# sources here. Pictures are drawn from SVG: a source "<name>.png.svg" or "<name>.jpg.svg"
# becomes "<name>.png" or "<name>.jpg".
set(VORQ_RESOURCES_DIR ${CMAKE_BINARY_DIR}/bin/resources)
set(ui_res ${CMAKE_CURRENT_SOURCE_DIR}/resources)
set(ui_stage ${CMAKE_CURRENT_BINARY_DIR}/resources)
set(ui_resource_outputs "")

# Skin name, accent, hover and light colour.
set(ui_skins
  "blue|#1677FF|#4096FF|#E6F4FF"
  "orange|#FA8C16|#FFA940|#FFF7E6"
  "green|#52C41A|#73D13D|#F6FFED"
  "red|#F5222D|#FF4D4F|#FFF1F0"
  "geekblue|#2F54EB|#597EF7|#F0F5FF"
  "purple|#722ED1|#9254DE|#F9F0FF"
  "black|#1D2129|#4E5969|#F2F3F5")

# vorq_ui_draw(<scale> <output variable> <source.svg> <target> ...): the targets drawn at
# the scale; their paths are appended to the output variable.
function(vorq_ui_draw scale out)
  set(args ${ARGN})
  set(sources "")
  set(targets "")
  list(LENGTH args n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} source)
    list(GET args ${j} target)
    list(APPEND sources ${source})
    list(APPEND targets ${target})
  endforeach()
  add_custom_command(OUTPUT ${targets}
    COMMAND vorq_render_svg ${scale} ${args}
    DEPENDS vorq_render_svg ${sources}
    COMMENT "Drawing pictures at ${scale}x"
    VERBATIM)
  set(${out} ${${out}} ${targets} PARENT_SCOPE)
endfunction()

# vorq_ui_package(<rcc> <name> <scale> <folder>...): every file below the folders, by its
# path there (pictures drawn at the scale), in one binary package.
function(vorq_ui_package rcc name scale)
  set(entries "")
  set(depends "")
  set(draw "")
  foreach(folder ${ARGN})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
    list(SORT files)
    foreach(f ${files})
      if(f MATCHES "^(.*\\.(png|jpg))\\.svg$")
        set(alias ${CMAKE_MATCH_1})
        set(path ${ui_stage}/${name}/${alias})
        list(APPEND draw ${folder}/${f} ${path})
      else()
        set(alias ${f})
        set(path ${folder}/${f})
        list(APPEND depends ${path})
      endif()
      string(APPEND entries "    <file alias=\"${alias}\">${path}</file>\n")
    endforeach()
  endforeach()
  if(draw)
    vorq_ui_draw(${scale} depends ${draw})
  endif()
  set(qrc ${ui_stage}/${name}.qrc)
  file(CONFIGURE OUTPUT ${qrc}
    CONTENT "<RCC>\n  <qresource prefix=\"/\">\n${entries}  </qresource>\n</RCC>\n")
  get_filename_component(rcc_dir ${rcc} DIRECTORY)
  add_custom_command(OUTPUT ${rcc}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${rcc_dir}
    COMMAND Qt5::rcc -binary ${qrc} -o ${rcc}
    DEPENDS ${qrc} ${depends}
    COMMENT "Packing ${name}"
    VERBATIM)
  set(ui_resource_outputs ${ui_resource_outputs} ${rcc} PARENT_SCOPE)
endfunction()

# Style packages: the defaults, each skin's accents, each density class's sizes. The skin
# and density sources are templates, one file for each group of controls.
file(GLOB ui_skin_css CONFIGURE_DEPENDS RELATIVE ${ui_res}/skin ${ui_res}/skin/*.css.in)
file(GLOB_RECURSE ui_skin_images CONFIGURE_DEPENDS RELATIVE ${ui_res}/skin/image ${ui_res}/skin/image/*.in)
file(GLOB ui_dpi_css CONFIGURE_DEPENDS RELATIVE ${ui_res}/dpi ${ui_res}/dpi/*.css.in)
vorq_ui_package(${VORQ_RESOURCES_DIR}/css/default/resourceCss.rcc css-default 1 ${ui_res}/css/default)
foreach(skin_entry ${ui_skins})
  string(REPLACE "|" ";" skin "${skin_entry}")
  list(GET skin 0 SKIN)
  list(GET skin 1 ACCENT)
  list(GET skin 2 HOVER)
  list(GET skin 3 LIGHT)
  foreach(template ${ui_skin_css})
    string(REGEX REPLACE "\\.in$" "" css ${template})
    configure_file(${ui_res}/skin/${template} ${ui_stage}/skin/${SKIN}/css/${css} @ONLY)
  endforeach()
  foreach(template ${ui_skin_images})
    string(REGEX REPLACE "\\.in$" "" image ${template})
    configure_file(${ui_res}/skin/image/${template} ${ui_stage}/skin/${SKIN}/image/${image} @ONLY)
  endforeach()
  vorq_ui_package(${VORQ_RESOURCES_DIR}/css/${SKIN}/resourceCss.rcc css-${SKIN} 1 ${ui_stage}/skin/${SKIN}/css)
  vorq_ui_package(${VORQ_RESOURCES_DIR}/image/${SKIN}/resource.rcc image-${SKIN} 1
    ${ui_stage}/skin/${SKIN}/image)
  if(SKIN STREQUAL "geekblue")
    set(default_accent_image ${ui_stage}/skin/${SKIN}/image)
  endif()
endforeach()
foreach(factor 1 2 3)
  math(EXPR DPI_VALUE "${factor} * 100")
  set(DPI_CLASS dpi${DPI_VALUE})
  set(BORDER ${factor})
  math(EXPR RADIUS "4 * ${factor}")
  math(EXPR PAD_H "8 * ${factor}")
  math(EXPR MENU_PAD "4 * ${factor}")
  math(EXPR ITEM_PAD_L "12 * ${factor}")
  math(EXPR ITEM_PAD_R "16 * ${factor}")
  math(EXPR ICON_PAD "8 * ${factor}")
  foreach(template ${ui_dpi_css})
    string(REGEX REPLACE "\\.in$" "" css ${template})
    configure_file(${ui_res}/dpi/${template} ${ui_stage}/dpi/${DPI_CLASS}/${css} @ONLY)
  endforeach()
  vorq_ui_package(${VORQ_RESOURCES_DIR}/css/${DPI_CLASS}/resourceCss.rcc css-${DPI_CLASS} 1
    ${ui_stage}/dpi/${DPI_CLASS})
endforeach()

# Image packages: the defaults (with the default skin's accent pictures) and the pictures
# drawn for each image multiplier.
vorq_ui_package(${VORQ_RESOURCES_DIR}/image/default/resource.rcc image-default 1
  ${ui_res}/image/default ${default_accent_image})
foreach(mul 2 3)
  vorq_ui_package(${VORQ_RESOURCES_DIR}/image${mul}x/resource.rcc image${mul}x ${mul} ${ui_res}/image/hidpi)
endforeach()

# Emoji pictures: plain files, one folder for each image multiplier.
file(GLOB ui_faces CONFIGURE_DEPENDS RELATIVE ${ui_res}/face ${ui_res}/face/*.png.svg)
list(SORT ui_faces)
foreach(mul 2 3)
  set(draw "")
  foreach(face ${ui_faces})
    string(REGEX REPLACE "\\.svg$" "" picture ${face})
    list(APPEND draw ${ui_res}/face/${face} ${VORQ_RESOURCES_DIR}/face/face${mul}x/${picture})
  endforeach()
  vorq_ui_draw(${mul} ui_resource_outputs ${draw})
endforeach()

# Ring tones (UiUtils::soundFilePath): short waves made from their notes, <hertz>:<ms>
# with 0 Hz a pause; tone 1 is the default.
set(ui_tones
  "1|880:90|1175:180"
  "2|660:110|880:110|1319:200"
  "3|1047:260"
  "4|784:110|659:110|523:220"
  "5|1319:80|0:50|1319:80|0:50|1319:80")
foreach(tone_entry ${ui_tones})
  string(REPLACE "|" ";" tone "${tone_entry}")
  list(POP_FRONT tone number)
  set(wav ${VORQ_RESOURCES_DIR}/sound/msg${number}.wav)
  add_custom_command(OUTPUT ${wav}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORQ_RESOURCES_DIR}/sound
    COMMAND vorq_make_tone ${wav} ${tone}
    DEPENDS vorq_make_tone
    COMMENT "Making ring tone ${number}"
    VERBATIM)
  list(APPEND ui_resource_outputs ${wav})
endforeach()

# Translations: the widget library's own and the colour picker's (cmake/VorqTranslations.cmake),
# and Qt's texts in Chinese as one file.
vorq_translations(VorqUiBase TARGET vorq_ui_base DIR ${ui_res}/language SOURCES ${CMAKE_CURRENT_SOURCE_DIR}
  EXCLUDE "/ZavedPicker\\.(h|cpp)$" "/resources/")
vorq_translations(ZavedWidgets_ TARGET vorq_ui_base DIR ${ui_res}/language
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ZavedPicker.h ${CMAKE_CURRENT_SOURCE_DIR}/ZavedPicker.cpp)
get_target_property(ui_qmake Qt5::qmake IMPORTED_LOCATION)
execute_process(COMMAND ${ui_qmake} -query QT_INSTALL_TRANSLATIONS
  OUTPUT_VARIABLE ui_qt_translations OUTPUT_STRIP_TRAILING_WHITESPACE)
set(ui_qt_zh ${VORQ_RESOURCES_DIR}/language/qt_zh_CN.qm)
add_custom_command(OUTPUT ${ui_qt_zh}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORQ_RESOURCES_DIR}/language
  COMMAND Qt5::lconvert -i ${ui_qt_translations}/qtbase_zh_CN.qm
          -i ${ui_qt_translations}/qtmultimedia_zh_CN.qm -o ${ui_qt_zh}
  DEPENDS ${ui_qt_translations}/qtbase_zh_CN.qm ${ui_qt_translations}/qtmultimedia_zh_CN.qm
  VERBATIM)
list(APPEND ui_resource_outputs ${ui_qt_zh})

add_custom_target(vorq_ui_resources ALL DEPENDS ${ui_resource_outputs})
