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
# The page's own files, copied as they are; the icons come from a host build (tools/web.sh), which
# cuts them from the logo as the desktop build does.
set(VEXAPLOT_HOST_ICONS "" CACHE PATH "the icons folder of a host build (build/icons)")
if(NOT EXISTS "${VEXAPLOT_HOST_ICONS}/256x256/vexaplot.png")
  message(FATAL_ERROR "the web build needs VEXAPLOT_HOST_ICONS, the icons of a host build (tools/web.sh)")
endif()
set(page_copies
  ${CMAKE_CURRENT_LIST_DIR}/index.html index.html
  ${CMAKE_CURRENT_LIST_DIR}/ui.js ui.js
  ${CMAKE_CURRENT_LIST_DIR}/manifest.webmanifest manifest.webmanifest
  ${VEXAPLOT_HOST_ICONS}/48x48/vexaplot.png icon-48.png
  ${VEXAPLOT_HOST_ICONS}/64x64/vexaplot.png icon-64.png
  ${VEXAPLOT_HOST_ICONS}/256x256/vexaplot.png icon-256.png
  ${VEXAPLOT_HOST_ICONS}/scalable/vexaplot.svg icon.svg)
set(page_files vexaplot.js vexaplot.wasm)
set(page_outputs)
while(page_copies)
  list(POP_FRONT page_copies source name)
  add_custom_command(
    OUTPUT ${VEXAPLOT_SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${VEXAPLOT_SITE_DIR}/${name}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND page_files ${name})
  list(APPEND page_outputs ${VEXAPLOT_SITE_DIR}/${name})
endwhile()
# The service worker names every other file of the folder and is stamped with their hash.
add_custom_command(
  OUTPUT ${VEXAPLOT_SITE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${VEXAPLOT_SITE_DIR} -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/sw.js
          "-DFILES=${page_files}" -P ${CMAKE_CURRENT_LIST_DIR}/stamp_sw.cmake
  DEPENDS ${page_outputs} ${CMAKE_CURRENT_LIST_DIR}/sw.js ${CMAKE_CURRENT_LIST_DIR}/stamp_sw.cmake vexaplot
          ${VEXAPLOT_SITE_DIR}/vexaplot.js
  VERBATIM)
add_custom_target(vexaplot_page ALL DEPENDS ${page_outputs} ${VEXAPLOT_SITE_DIR}/sw.js)
