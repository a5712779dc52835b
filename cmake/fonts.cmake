# The font tables: generated at build time from Debian's console-setup-linux (8 x 8 VGA font,
# its missing or wrong codes mended from tools/fontgen's own table) and hershey-fonts-data
# (stroke fonts) packages, and compiled into vexacore. A code left without a glyph fails the build.
set(VEXAPLOT_CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH
    "8 x 8 PSF console font with a Unicode table (package console-setup-linux)")
set(VEXAPLOT_TRIPLEX_FONT /usr/share/hershey-fonts/rowmant.jhf CACHE FILEPATH
    "Hershey font drawn as TriplexFont (package hershey-fonts-data)")
set(VEXAPLOT_SANSSERIF_FONT /usr/share/hershey-fonts/futural.jhf CACHE FILEPATH
    "Hershey font drawn as SansSerifFont (package hershey-fonts-data)")
foreach(font VEXAPLOT_CONSOLE_FONT VEXAPLOT_TRIPLEX_FONT VEXAPLOT_SANSSERIF_FONT)
  if(NOT EXISTS ${${font}})
    message(FATAL_ERROR "${font}: ${${font}} is missing; install console-setup-linux and hershey-fonts-data "
                        "(tools/setup.sh) or set ${font}")
  endif()
endforeach()

# A cross build (the browser's) runs the generator of a host build, named by VEXAPLOT_HOST_FONTGEN.
if(CMAKE_CROSSCOMPILING)
  if(NOT EXISTS "${VEXAPLOT_HOST_FONTGEN}")
    message(FATAL_ERROR "a cross build needs VEXAPLOT_HOST_FONTGEN, the fontgen of a host build (tools/web.sh)")
  endif()
  set(VEXAPLOT_FONTGEN ${VEXAPLOT_HOST_FONTGEN})
else()
  find_package(ZLIB REQUIRED)
  add_executable(fontgen ${CMAKE_SOURCE_DIR}/tools/fontgen.cpp ${CMAKE_SOURCE_DIR}/platform/cp437.cpp)
  target_include_directories(fontgen PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(fontgen PRIVATE ${VEXAPLOT_WARNINGS})
  target_link_libraries(fontgen PRIVATE ZLIB::ZLIB)
  set(VEXAPLOT_FONTGEN fontgen)
endif()

set(VEXAPLOT_FONT_TABLES ${VEXAPLOT_GENERATED_DIR}/font_tables.cpp)
add_custom_command(
  OUTPUT ${VEXAPLOT_FONT_TABLES}
  COMMAND ${VEXAPLOT_FONTGEN} ${VEXAPLOT_CONSOLE_FONT} ${VEXAPLOT_TRIPLEX_FONT} ${VEXAPLOT_SANSSERIF_FONT} ${VEXAPLOT_FONT_TABLES}
  DEPENDS ${VEXAPLOT_FONTGEN} ${VEXAPLOT_CONSOLE_FONT} ${VEXAPLOT_TRIPLEX_FONT} ${VEXAPLOT_SANSSERIF_FONT}
  COMMENT "Generating the font tables"
  VERBATIM)
target_sources(vexacore PRIVATE ${VEXAPLOT_FONT_TABLES})
