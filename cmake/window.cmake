# The SDL window backend as a shared module, loaded with dlopen only when a window is opened, so
# the program itself links no SDL, X11 or sound library. It is written beside the program in the
# build tree and installed to ${CMAKE_INSTALL_LIBDIR}/vexaplot (install.cmake); the loader
# looks in that folder relative to the program's own, then beside the program.
# (The browser build has a backend of its own, platform/window_web.cpp, and no module.)

# The module is private to the program: it goes to the multiarch folder whatever the prefix,
# where Debian's policy puts such modules.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)

# The module is sealed right after its link: its note gets the checksum of what the loader maps,
# compared before dlopen (platform/module_seal.h). A new sealing tool links the module again.
add_executable(seal_module ${CMAKE_SOURCE_DIR}/tools/seal_module.cpp ${CMAKE_SOURCE_DIR}/platform/module_seal.cpp)
target_include_directories(seal_module PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(seal_module PRIVATE ${VEXAPLOT_WARNINGS})

add_library(vexaplot_window MODULE ${CMAKE_SOURCE_DIR}/platform/window_sdl.cpp)
add_dependencies(vexaplot_window seal_module)
add_custom_command(TARGET vexaplot_window POST_BUILD COMMAND seal_module $<TARGET_FILE:vexaplot_window> VERBATIM)
set_target_properties(vexaplot_window PROPERTIES
  PREFIX "" OUTPUT_NAME window-sdl
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LINK_DEPENDS $<TARGET_FILE:seal_module>)
target_include_directories(vexaplot_window PRIVATE ${CMAKE_SOURCE_DIR} ${VEXAPLOT_GENERATED_DIR})
target_compile_options(vexaplot_window PRIVATE ${VEXAPLOT_WARNINGS})
target_link_libraries(vexaplot_window PRIVATE PkgConfig::SDL2)
if(NOT VEXAPLOT_SANITIZE)
  # Everything it needs of the program comes through its host table, never by symbol.
  target_link_options(vexaplot_window PRIVATE -Wl,--no-undefined)
endif()

# The module's folder relative to the installed program's.
file(RELATIVE_PATH VEXAPLOT_MODULE_RELATIVE_DIR /root/${CMAKE_INSTALL_BINDIR} /root/${CMAKE_INSTALL_LIBDIR}/vexaplot)
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/window_loader.cpp PROPERTIES
  COMPILE_DEFINITIONS VEXAPLOT_MODULE_DIR="${VEXAPLOT_MODULE_RELATIVE_DIR}")

# The window's icon is the installed icons' logo, made into a header beside them (icons.cmake);
# the module includes it, so it waits for the icons.
add_dependencies(vexaplot_window vexaplot_icons)
