# Installation (program, menu entry, icons, manual page) and the Debian package built by CPack.
# The browser build is a folder of its own (tools/web.sh): nothing of it is installed or packaged.
if(EMSCRIPTEN)
  return()
endif()
include(GNUInstallDirs)

set(VEXAPLOT_DATA_DIR ${CMAKE_SOURCE_DIR}/data)
set(VEXAPLOT_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
# Icon sizes installed under share/icons/hicolor; each is the logo box scaled to fit.
set(VEXAPLOT_ICON_SIZES 48 256)

# The program target is created after the cmake parts are read, so its rule waits for the end.
cmake_language(DEFER CALL install TARGETS vexaplot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${VEXAPLOT_DATA_DIR}/vexaplot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Manual pages are installed compressed, as Debian's are; -n keeps the archive free of a timestamp.
set(VEXAPLOT_MAN_PAGE ${CMAKE_BINARY_DIR}/vexaplot.1.gz)
find_program(VEXAPLOT_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${VEXAPLOT_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${VEXAPLOT_DATA_DIR}/vexaplot.1 ${CMAKE_BINARY_DIR}/vexaplot.1
  COMMAND ${VEXAPLOT_GZIP} -9nf ${CMAKE_BINARY_DIR}/vexaplot.1
  DEPENDS ${VEXAPLOT_DATA_DIR}/vexaplot.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(vexaplot_manpage ALL DEPENDS ${VEXAPLOT_MAN_PAGE})
install(FILES ${VEXAPLOT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The icon is the logo box of the working screen, (0,0)-(106,45), as the program itself draws it
# (a fixed seed keeps its colours). The background hatch around the slanted box (black and dark
# gray, a third apart) is made transparent, then the box is padded to a square and scaled.
find_program(VEXAPLOT_CONVERT convert)
if(VEXAPLOT_CONVERT)
  set(icon_screen ${VEXAPLOT_ICON_DIR}/screen.png)
  set(icon_logo ${VEXAPLOT_ICON_DIR}/logo.png)
  set(icon_commands
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXAPLOT_ICON_DIR}
      COMMAND $<TARGET_FILE:vexaplot> NOTITLE --headless --seed 0 --screenshot ${icon_screen}
      COMMAND ${VEXAPLOT_CONVERT} ${icon_screen} -crop 107x46+0+0 +repage -alpha set
              -fuzz 34% -fill none -draw "color 0,0 floodfill"
              -background none -gravity center -extent 107x107 ${icon_logo})
  set(icon_outputs)
  foreach(size ${VEXAPLOT_ICON_SIZES})
    set(icon ${VEXAPLOT_ICON_DIR}/${size}x${size}/vexaplot.png)
    # Enlarged by whole pixel multiples so the lines stay sharp, reduced by averaging.
    math(EXPR factor "${size} / 107")
    if(factor GREATER 0)
      math(EXPR scaled "${factor} * 100")
      set(resize -filter point -resize ${scaled}%)
    else()
      set(resize -filter box -resize ${size}x${size})
    endif()
    list(APPEND icon_commands
         COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXAPLOT_ICON_DIR}/${size}x${size}
         COMMAND ${VEXAPLOT_CONVERT} ${icon_logo} ${resize} -background none -gravity center
                 -extent ${size}x${size} -strip ${icon})
    list(APPEND icon_outputs ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_command(
    OUTPUT ${icon_outputs}
    ${icon_commands}
    DEPENDS vexaplot
    COMMENT "Drawing the icons from the program's logo"
    VERBATIM)
  add_custom_target(vexaplot_icons ALL DEPENDS ${icon_outputs})
else()
  message(WARNING "ImageMagick's convert was not found: the icons are not built or installed")
endif()

# The Debian package. Its dependencies are read off the binary by dpkg-shlibdeps (dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexaplot)
set(CPACK_PACKAGE_VENDOR "VEXAPLOT project")
set(CPACK_PACKAGE_CONTACT "VEXAPLOT maintainers <maintainers@vexaplot.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven function grapher with one 640 x 480, 16-colour screen")
# The summary is the first line of the control file's description; these lines follow it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Type an equation in X, press Enter, and it is checked and graphed as y = f(X).\n"
    "VEXAPLOT also draws vertical lines and hatched inequalities, fills the region\n"
    "that solves a system of stored inequalities, keeps the last seven equations in\n"
    "a panel, changes the plotting window, and saves and loads its whole state as a\n"
    "configuration file. It runs in a window, or headless from key scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
