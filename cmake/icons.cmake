# The icons are the logo box as the program itself draws it (a fixed seed keeps its colours),
# cut from a headless screenshot by a small tool of our own: the background hatch around the
# slanted box made transparent, enlarged by whole pixel multiples, reduced by averaging, and
# the same pixels as an SVG. The window module carries the 64 px one as a table (window.cmake).
set(VEXAPLOT_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
# Icon sizes installed under share/icons/hicolor, beside the scalable one.
set(VEXAPLOT_ICON_SIZES 48 64 256)
# The logo box of the working screen, (0,0)-(106,45): x y width height.
set(VEXAPLOT_LOGO_BOX 0 0 107 46)

add_executable(iconcut ${CMAKE_SOURCE_DIR}/tools/iconcut.cpp)
target_compile_options(iconcut PRIVATE ${VEXAPLOT_WARNINGS})
target_link_libraries(iconcut PRIVATE PNG::PNG)
set(icon_screen ${VEXAPLOT_ICON_DIR}/screen.png)
set(VEXAPLOT_ICON_SVG ${VEXAPLOT_ICON_DIR}/scalable/vexaplot.svg)
set(VEXAPLOT_WINDOW_ICON ${VEXAPLOT_GENERATED_DIR}/window_icon.h)
set(icon_outputs ${VEXAPLOT_ICON_SVG} ${VEXAPLOT_WINDOW_ICON})
set(icon_arguments 64 ${VEXAPLOT_WINDOW_ICON})
set(icon_dirs ${VEXAPLOT_ICON_DIR}/scalable)
foreach(size ${VEXAPLOT_ICON_SIZES})
  list(APPEND icon_outputs ${VEXAPLOT_ICON_DIR}/${size}x${size}/vexaplot.png)
  list(APPEND icon_arguments ${size} ${VEXAPLOT_ICON_DIR}/${size}x${size}/vexaplot.png)
  list(APPEND icon_dirs ${VEXAPLOT_ICON_DIR}/${size}x${size})
endforeach()
add_custom_command(
  OUTPUT ${icon_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dirs}
  COMMAND $<TARGET_FILE:vexaplot> NOTITLE --headless --seed 0 --screenshot ${icon_screen}
  COMMAND iconcut ${icon_screen} ${VEXAPLOT_LOGO_BOX} ${VEXAPLOT_ICON_SVG} ${icon_arguments}
  DEPENDS vexaplot iconcut
  COMMENT "Drawing the icons from the program's logo"
  VERBATIM)
add_custom_target(vexaplot_icons DEPENDS ${icon_outputs})
