# The browser build: the program as vexaplot.js + vexaplot.wasm beside index.html in site/,
# a static folder that any web server can serve.
set(VEXAPLOT_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "where the static page is put together")
# The link's vexaplot.js and vexaplot.wasm are put into site/ with the page's files, below.
set(program_dir ${CMAKE_BINARY_DIR}/program)
set_target_properties(vexaplot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${program_dir} SUFFIX .js)
# The code at -O2, the link (wasm-opt's passes over the whole module, and the JavaScript's dead
# code) at -Os: that is as fast as -O2 throughout and 7 KB smaller. -Os or -Oz code, even only
# for the cold sources (options, title, help, dialogs), measured slower or larger (BENCHMARKS.md).
set(VEXAPLOT_WEB_OPT -O2 CACHE STRING "the optimisation level of the web build's code")
set(VEXAPLOT_WEB_LINK_OPT -Os CACHE STRING "the optimisation level of the web build's link (wasm-opt, the JS)")
option(VEXAPLOT_WEB_CHECKED "build the page with the runtime's assertions (the browser tests' build)" OFF)
target_compile_options(vexacore PRIVATE ${VEXAPLOT_WEB_OPT})
target_compile_options(vexaplot PRIVATE ${VEXAPLOT_WEB_OPT})
# The batch evaluator's column loops and the frame's conversion to RGBA in WebAssembly's 128-bit
# SIMD, which the browsers of the tests have; the lanes compute what the scalar code does, bit
# for bit.
option(VEXAPLOT_WEB_SIMD "the batch evaluator and the frame conversion in WebAssembly SIMD" ON)
if(VEXAPLOT_WEB_SIMD)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/expr/batch.cpp ${CMAKE_SOURCE_DIR}/platform/window_web.cpp
               APPEND PROPERTY COMPILE_OPTIONS -msimd128)
endif()
# Asyncify lets ReadKey and Delay block as on the desktop; the stack it saves is deep in the
# title and the commands. The backend's two sleeps (window_web.cpp) are the imports that suspend,
# and Asyncify's own analysis finds every function that can be on the stack under them. It also
# takes any function that makes an indirect call as one that may suspend, which would pull the
# drawing, the text and the evaluator in; asyncify_remove.txt names the few callers through
# pointers that never reach a sleep (the allocator, printf's streams, the type-info searches, the
# evaluator's function table, the pointer readout, the key handler). The checked build traps if a
# suspend ever passes through a function left uninstrumented.
# The files live in IndexedDB (IDBFS) through the runtime's FS.
set(VEXAPLOT_ASYNCIFY_REMOVE ${CMAKE_CURRENT_LIST_DIR}/asyncify_remove.txt CACHE FILEPATH
    "functions Asyncify leaves alone, one a line (a test may name others)")
set(asyncify_remove ${VEXAPLOT_ASYNCIFY_REMOVE})
# emmalloc, the small allocator, is 6 KB smaller than dlmalloc and as fast for this program's
# few allocations.
set(VEXAPLOT_WEB_LINK_EXTRA -sMALLOC=emmalloc CACHE STRING "further link options of the web build")
# wasm-opt inlines every function with one caller, however large, which folds the command line,
# the session loop and their dialogs into main. The browser compiles a function when it is first
# called, so main's first call would compile all of them before the first screen; past this size
# they stay functions of their own, compiled when they first run.
set(VEXAPLOT_WEB_ONE_CALLER_INLINE 400 CACHE STRING "the largest function wasm-opt inlines into its one caller")
target_link_options(vexaplot PRIVATE
  ${VEXAPLOT_WEB_LINK_OPT} ${VEXAPLOT_WEB_LINK_EXTRA}
  -sBINARYEN_EXTRA_PASSES=one-caller-inline-max-function-size=${VEXAPLOT_WEB_ONE_CALLER_INLINE} -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 "-sASYNCIFY_IMPORTS=['WebSleep','WebSleepUntilInput']"
  -sASYNCIFY_REMOVE=@${asyncify_remove}
  -sENVIRONMENT=web -sEXIT_RUNTIME=1
  -sINITIAL_MEMORY=33554432 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','addRunDependency','removeRunDependency']")
if(VEXAPLOT_WEB_CHECKED)
  target_link_options(vexaplot PRIVATE -sASSERTIONS=1)
endif()
set_property(TARGET vexaplot APPEND PROPERTY LINK_DEPENDS ${asyncify_remove})
# The page's own files; the scripts and the page minified on the way (minify_page.cmake, with
# Debian's esbuild), the rest copied as they are. The icons come from a host build (tools/web.sh),
# which cuts them from the logo as the desktop build does.
set(VEXAPLOT_HOST_ICONS "" CACHE PATH "the icons folder of a host build (build/icons)")
if(NOT EXISTS "${VEXAPLOT_HOST_ICONS}/256x256/vexaplot.png")
  message(FATAL_ERROR "the web build needs VEXAPLOT_HOST_ICONS, the icons of a host build (tools/web.sh)")
endif()
find_program(VEXAPLOT_ESBUILD esbuild REQUIRED)
set(page_copies
  ${program_dir}/vexaplot.js vexaplot.js
  ${program_dir}/vexaplot.wasm vexaplot.wasm
  ${CMAKE_CURRENT_LIST_DIR}/index.html index.html
  ${CMAKE_CURRENT_LIST_DIR}/ui.js ui.js
  ${CMAKE_CURRENT_LIST_DIR}/manifest.webmanifest manifest.webmanifest
  ${VEXAPLOT_HOST_ICONS}/48x48/vexaplot.png icon-48.png
  ${VEXAPLOT_HOST_ICONS}/64x64/vexaplot.png icon-64.png
  ${VEXAPLOT_HOST_ICONS}/256x256/vexaplot.png icon-256.png
  ${VEXAPLOT_HOST_ICONS}/scalable/vexaplot.svg icon.svg)
set(page_files)
set(page_outputs)
while(page_copies)
  list(POP_FRONT page_copies source name)
  if(name MATCHES "\\.(js|html)$")
    set(command ${CMAKE_COMMAND} -DESBUILD=${VEXAPLOT_ESBUILD} -DSOURCE=${source} -DOUTPUT=${VEXAPLOT_SITE_DIR}/${name}
                -P ${CMAKE_CURRENT_LIST_DIR}/minify_page.cmake)
    set(depends ${source} ${CMAKE_CURRENT_LIST_DIR}/minify_page.cmake)
  else()
    set(command ${CMAKE_COMMAND} -E copy ${source} ${VEXAPLOT_SITE_DIR}/${name})
    set(depends ${source})
  endif()
  if(source MATCHES "^${program_dir}/")
    list(APPEND depends vexaplot)
  endif()
  add_custom_command(
    OUTPUT ${VEXAPLOT_SITE_DIR}/${name}
    COMMAND ${command}
    DEPENDS ${depends}
    VERBATIM)
  list(APPEND page_files ${name})
  list(APPEND page_outputs ${VEXAPLOT_SITE_DIR}/${name})
endwhile()
# The service worker names every other file of the folder and is stamped with their hash.
add_custom_command(
  OUTPUT ${VEXAPLOT_SITE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${VEXAPLOT_SITE_DIR} -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/sw.js
          "-DFILES=${page_files}" -P ${CMAKE_CURRENT_LIST_DIR}/stamp_sw.cmake
  DEPENDS ${page_outputs} ${CMAKE_CURRENT_LIST_DIR}/sw.js ${CMAKE_CURRENT_LIST_DIR}/stamp_sw.cmake
  VERBATIM)
add_custom_target(vexaplot_page ALL DEPENDS ${page_outputs} ${VEXAPLOT_SITE_DIR}/sw.js)
