# Installation (program, menu entry, metainfo, MIME type, icons, completion, manual page, licence
# files) and the Debian package built by CPack. `cmake --install` and the package install the
# same files; every one of them is built by the default target.
# The browser build is a folder of its own (tools/web.sh): nothing of it is installed or packaged.
if(EMSCRIPTEN)
  return()
endif()

# The window module is private to the program: it goes to the multiarch folder whatever the
# prefix, where Debian's policy puts such modules (CPack would add ldconfig calls, which lintian
# refuses, for a module in a plain lib folder).
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)

set(VEXAPLOT_DATA_DIR ${CMAKE_SOURCE_DIR}/data)
set(VEXAPLOT_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
# Icon sizes installed under share/icons/hicolor, beside the scalable one.
set(VEXAPLOT_ICON_SIZES 48 64 256)
# The logo box of the working screen, (0,0)-(106,45): x y width height.
set(VEXAPLOT_LOGO_BOX 0 0 107 46)
# The AppStream component id; the metainfo file is installed under it.
set(VEXAPLOT_APPSTREAM_ID invalid.vexaplot.vexaplot)

# The program target is created after the cmake parts are read, so its rule waits for the end.
cmake_language(DEFER CALL install TARGETS vexaplot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window module (cmake/window.cmake), where the program looks for it relative to itself.
cmake_language(DEFER CALL install TARGETS vexaplot_window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vexaplot)

install(FILES ${VEXAPLOT_DATA_DIR}/vexaplot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VEXAPLOT_DATA_DIR}/vexaplot.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME ${VEXAPLOT_APPSTREAM_ID}.metainfo.xml)
install(FILES ${VEXAPLOT_DATA_DIR}/vexaplot-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME vexaplot.xml)
# Under the prefix, so a /usr/local install completes too (bash-completion also reads there).
install(FILES ${VEXAPLOT_DATA_DIR}/vexaplot.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vexaplot)
install(FILES ${VEXAPLOT_DATA_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Manual page and changelog are installed compressed, as Debian's are; -n keeps the archive
# free of a timestamp.
find_program(VEXAPLOT_GZIP gzip REQUIRED)
set(VEXAPLOT_COMPRESSED)
foreach(pair "vexaplot.1|vexaplot.1.gz|${CMAKE_INSTALL_MANDIR}/man1"
             "changelog.Debian|changelog.Debian.gz|${CMAKE_INSTALL_DOCDIR}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 output)
  list(GET pair 2 destination)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${VEXAPLOT_DATA_DIR}/${source} ${CMAKE_BINARY_DIR}/${source}
    COMMAND ${VEXAPLOT_GZIP} -9nf ${CMAKE_BINARY_DIR}/${source}
    DEPENDS ${VEXAPLOT_DATA_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND VEXAPLOT_COMPRESSED ${CMAKE_BINARY_DIR}/${output})
  install(FILES ${CMAKE_BINARY_DIR}/${output} DESTINATION ${destination})
endforeach()

# The icons are the logo box as the program itself draws it (a fixed seed keeps its colours),
# cut from a headless screenshot by a small tool of our own: the background hatch around the
# slanted box made transparent, enlarged by whole pixel multiples, reduced by averaging, and
# the same pixels as an SVG.
add_executable(iconcut ${CMAKE_SOURCE_DIR}/tools/iconcut.cpp)
target_compile_options(iconcut PRIVATE ${VEXAPLOT_WARNINGS})
target_link_libraries(iconcut PRIVATE PNG::PNG)
set(icon_screen ${VEXAPLOT_ICON_DIR}/screen.png)
set(icon_svg ${VEXAPLOT_ICON_DIR}/scalable/vexaplot.svg)
set(icon_outputs ${icon_svg})
set(icon_arguments)
set(icon_dirs ${VEXAPLOT_ICON_DIR}/scalable)
foreach(size ${VEXAPLOT_ICON_SIZES})
  set(icon ${VEXAPLOT_ICON_DIR}/${size}x${size}/vexaplot.png)
  list(APPEND icon_outputs ${icon})
  list(APPEND icon_arguments ${size} ${icon})
  list(APPEND icon_dirs ${VEXAPLOT_ICON_DIR}/${size}x${size})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The window's own icon, the 64 px one as a table inside the window module (cmake/window.cmake).
set(VEXAPLOT_WINDOW_ICON ${VEXAPLOT_GENERATED_DIR}/window_icon.h)
list(APPEND icon_outputs ${VEXAPLOT_WINDOW_ICON})
list(APPEND icon_arguments 64 ${VEXAPLOT_WINDOW_ICON})
add_custom_command(
  OUTPUT ${icon_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dirs}
  COMMAND $<TARGET_FILE:vexaplot> NOTITLE --headless --seed 0 --screenshot ${icon_screen}
  COMMAND iconcut ${icon_screen} ${VEXAPLOT_LOGO_BOX} ${icon_svg} ${icon_arguments}
  DEPENDS vexaplot iconcut
  COMMENT "Drawing the icons from the program's logo"
  VERBATIM)
add_custom_target(vexaplot_icons DEPENDS ${icon_outputs})

# Everything installed beside the program; ./run.sh builds it with the program. The program
# and its window module are made part of it once every cmake part has made its targets.
add_custom_target(vexaplot_data ALL DEPENDS ${VEXAPLOT_COMPRESSED})
add_dependencies(vexaplot_data vexaplot_icons)
function(vexaplot_data_needs)
  foreach(target vexaplot vexaplot_window)
    if(TARGET ${target})
      add_dependencies(vexaplot_data ${target})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL vexaplot_data_needs)

# An uninstall target: removes what the last install wrote, as install_manifest.txt lists it.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_SOURCE_DIR}/tools/uninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)

# An install or cpack copies what the build made and never starts a build of everything (the
# test suite included): ./run.sh builds what is installed.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The Debian package. Its dependencies are read off the binary by dpkg-shlibdeps (dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexaplot)
set(CPACK_PACKAGE_VENDOR "The VEXAPLOT developers")
set(CPACK_PACKAGE_CONTACT "The VEXAPLOT developers <maintainers@vexaplot.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven function grapher with a 16-colour screen")
# The summary is the first line of the control file's description; these lines follow it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Type an equation in X, press Enter, and it is checked and graphed as y = f(X).\n"
    "VEXAPLOT also draws vertical lines and hatched inequalities, fills the region\n"
    "that solves a system of stored inequalities, keeps the last seven equations in\n"
    "a panel, changes the plotting window, and saves and loads its whole state as a\n"
    "configuration file. It has one fixed 640 x 480 screen, runs in a window, or\n"
    "headless from key scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A Debian revision, so the package's changelog is changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window module is loaded with dlopen, which dpkg-shlibdeps cannot see from the program;
# it reads the module's own needs, but the dependency on SDL is stated here all the same.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
