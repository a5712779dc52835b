# Refreshes the desktop caches that exist under a prefix (the MIME database, the desktop entries'
# MIME cache, the hicolor icon cache), so they never point at files that are gone or miss new
# ones. A cache that is not there is left alone: the desktop then reads the files themselves.
function(vexaplot_refresh_caches prefix)
  set(share "$ENV{DESTDIR}${prefix}/share")
  foreach(entry "mime/mime.cache|update-mime-database|${share}/mime"
                "applications/mimeinfo.cache|update-desktop-database|${share}/applications"
                "icons/hicolor/icon-theme.cache|gtk-update-icon-cache|-q;-t;-f;${share}/icons/hicolor")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 cache)
    list(GET entry 1 tool)
    list(SUBLIST entry 2 -1 arguments)
    if(NOT EXISTS "${share}/${cache}")
      continue()
    endif()
    unset(tool_path)
    find_program(tool_path ${tool} NO_CACHE)
    if(NOT tool_path)
      message(STATUS "${share}/${cache} is not refreshed: ${tool} is missing")
      continue()
    endif()
    message(STATUS "Refreshing ${share}/${cache}")
    execute_process(COMMAND ${tool_path} ${arguments} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(NOT result EQUAL 0)
      message(STATUS "${tool} could not refresh ${share}/${cache}")
    endif()
  endforeach()
endfunction()
