# The application folder that `cmake --install` lays out at its prefix: the programs, the
# project's shared libraries beside them, found through a run path relative to the
# program, the "resources" folder (skins, translations, web packages) and the desktop's
# files below "share" (menu entry, icons, metadata; the Debian package moves them to
# /usr/share, where the desktop looks). The web engine's helper process and its
# resources are Debian's, found where its Qt has them: there is no qt.conf here to send
# it elsewhere. Nothing of the tests is installed.
set(VORQ_INSTALLED_PROGRAMS kiv_tallo_workbench vorq_reporter vorq_res_update vorq_extractor)
# The desktop's name of the program: its menu entry, its icons and its metadata.
set(VORQ_DESKTOP_ID com.zorvan.kiv_tallo_workbench)
# The public key the upgrades are signed with; without one, the installed program starts
# no downloaded installer.
set(VORQ_PUBLISHER_KEY "" CACHE FILEPATH "The publisher's public key (PEM) installed as config/publisher.pem")

# vorq_install_application(): called once every target is defined.
function(vorq_install_application)
  set(libraries)
  foreach(program IN LISTS VORQ_INSTALLED_PROGRAMS)
    vorq_reached_libraries(${program} reached engine)
    list(APPEND libraries ${reached})
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  # Linked with it already (the build's programs and libraries lie side by side too): a run
  # path of the build folder, rewritten at the install, would leave its length in the
  # programs, and the package would differ from one build folder to the next.
  set_target_properties(${VORQ_INSTALLED_PROGRAMS} ${libraries} PROPERTIES INSTALL_RPATH "\$ORIGIN"
    BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS ${VORQ_INSTALLED_PROGRAMS} ${libraries}
    RUNTIME DESTINATION . LIBRARY DESTINATION .)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/resources DESTINATION .)
  if(VORQ_PUBLISHER_KEY)
    # Read-only for group and others: the program refuses a key others may rewrite.
    install(FILES ${VORQ_PUBLISHER_KEY} DESTINATION config RENAME publisher.pem
      PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()

  # The menu entry names the program where this install put it; it, the metadata and the
  # manual are dated by the build's commit, as the about dialog is. The component
  # "desktop" (`cmake --install <build> --component desktop`) is these and the icons.
  install(CODE "set(VORQ_DESKTOP_ID ${VORQ_DESKTOP_ID})
    set(VORQ_APPLICATION_VERSION ${VORQ_APPLICATION_VERSION})
    set(VORQ_BUILD_INFO \"${VORQ_BUILD_INFO_HEADER}\")
    set(VORQ_PACKAGING_DIR \"${PROJECT_SOURCE_DIR}/packaging/linux\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallDesktopFiles.cmake\")" COMPONENT desktop)

  # The hicolor icons, drawn from the program's own icon (8 units wide) at each usual size.
  set(icon ${PROJECT_SOURCE_DIR}/modules/vorq_ui/resources/icon/app/workbench.svg)
  set(icons)
  foreach(size 16 24 32 48 64 128 256)
    math(EXPR scale "${size} / 8")
    set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/${VORQ_DESKTOP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND vorq_render_svg ${scale} ${icon} ${png}
      DEPENDS vorq_render_svg ${icon}
      COMMENT "Drawing the program's icon at ${size} pixels"
      VERBATIM)
    list(APPEND icons ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT desktop)
  endforeach()
  add_custom_target(vorq_desktop_icons ALL DEPENDS ${icons})
  install(FILES ${icon} DESTINATION share/icons/hicolor/scalable/apps
    RENAME ${VORQ_DESKTOP_ID}.svg COMPONENT desktop)
endfunction()
