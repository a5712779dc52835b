# The browser build: the program as vexaplot.js + vexaplot.wasm beside index.html in site/,
# a static folder that any web server can serve.
set(VEXAPLOT_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "where the static page is put together")
set_target_properties(vexaplot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VEXAPLOT_SITE_DIR} SUFFIX .js)
target_compile_options(vexacore PRIVATE -O2)
target_compile_options(vexaplot PRIVATE -O2)
# Asyncify lets ReadKey and Delay block as on the desktop; the stack it saves is deep in the
# title and the commands. The backend's two sleeps (window_web.cpp) are the imports that suspend.
# The files live in IndexedDB (IDBFS) through the runtime's FS.
target_link_options(vexaplot PRIVATE
  -O2 -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 "-sASYNCIFY_IMPORTS=['WebSleep','WebSleepUntilInput']"
  -sENVIRONMENT=web -sEXIT_RUNTIME=1
  -sINITIAL_MEMORY=33554432 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','addRunDependency','removeRunDependency']")
add_custom_command(
  OUTPUT ${VEXAPLOT_SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/index.html ${VEXAPLOT_SITE_DIR}/index.html
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/index.html
  VERBATIM)
add_custom_target(vexaplot_page ALL DEPENDS ${VEXAPLOT_SITE_DIR}/index.html)
