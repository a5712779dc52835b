# Installation: program, window module, menu entry, metainfo, MIME type, thumbnailer, icons,
# completion, manual page, copyright file and example files. Every file is built by the default
# target. The Debian package (debian/) installs exactly these, through debhelper's CMake support.

set(VEXAPLOT_DATA_DIR ${CMAKE_SOURCE_DIR}/data)
# The AppStream component id; the metainfo file is installed under it.
set(VEXAPLOT_APPSTREAM_ID invalid.vexaplot.vexaplot)

install(TARGETS vexaplot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where the program looks for its module, relative to itself (window.cmake).
install(TARGETS vexaplot_window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vexaplot)

install(FILES ${VEXAPLOT_DATA_DIR}/vexaplot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VEXAPLOT_DATA_DIR}/vexaplot.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME ${VEXAPLOT_APPSTREAM_ID}.metainfo.xml)
install(FILES ${VEXAPLOT_DATA_DIR}/vexaplot-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME vexaplot.xml)
install(FILES ${VEXAPLOT_DATA_DIR}/vexaplot.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
# Under the prefix, so a /usr/local install completes too (bash-completion also reads there).
install(FILES ${VEXAPLOT_DATA_DIR}/vexaplot.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vexaplot)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB VEXAPLOT_EXAMPLES CONFIGURE_DEPENDS ${VEXAPLOT_DATA_DIR}/examples/*.VXP)
install(FILES ${VEXAPLOT_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The manual page is installed compressed, as Debian's are; -n keeps the archive free of a
# timestamp.
find_program(VEXAPLOT_GZIP gzip REQUIRED)
set(VEXAPLOT_MANUAL ${CMAKE_BINARY_DIR}/vexaplot.1.gz)
add_custom_command(
  OUTPUT ${VEXAPLOT_MANUAL}
  COMMAND ${CMAKE_COMMAND} -E copy ${VEXAPLOT_DATA_DIR}/vexaplot.1 ${CMAKE_BINARY_DIR}/vexaplot.1
  COMMAND ${VEXAPLOT_GZIP} -9nf ${CMAKE_BINARY_DIR}/vexaplot.1
  DEPENDS ${VEXAPLOT_DATA_DIR}/vexaplot.1
  COMMENT "Compressing vexaplot.1"
  VERBATIM)
install(FILES ${VEXAPLOT_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

foreach(size ${VEXAPLOT_ICON_SIZES})
  install(FILES ${VEXAPLOT_ICON_DIR}/${size}x${size}/vexaplot.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${VEXAPLOT_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# An install straight into a prefix (not a staging one under DESTDIR, as a package build's) has
# the desktop caches it finds there refreshed, as the uninstall does.
install(CODE "if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
  include(${CMAKE_SOURCE_DIR}/tools/desktop_caches.cmake)
  vexaplot_refresh_caches(\"\${CMAKE_INSTALL_PREFIX}\")
endif()")

# Everything installed beside the program; ./run.sh builds it with the program.
add_custom_target(vexaplot_data ALL DEPENDS ${VEXAPLOT_MANUAL})
add_dependencies(vexaplot_data vexaplot_icons vexaplot vexaplot_window)

# An uninstall target: removes what the last install wrote, as install_manifest.txt lists it, and
# refreshes the desktop caches under that install's prefix.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_SOURCE_DIR}/tools/uninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)

# An install copies what the build made and never starts a build of everything (the test suite
# included): ./run.sh builds what is installed.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
