# Removes the files an install wrote, as listed in its install_manifest.txt, and the folders
# of ours that are left empty; then the desktop caches under that install's prefix are refreshed.   cmake -DMANIFEST=build/install_manifest.txt -P tools/uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} is missing: nothing has been installed from this build folder")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(file ${installed})
  if(EXISTS "$ENV{DESTDIR}${file}" OR IS_SYMLINK "$ENV{DESTDIR}${file}")
    message(STATUS "Removing $ENV{DESTDIR}${file}")
    file(REMOVE "$ENV{DESTDIR}${file}")
  endif()
  # The program's own folders (its documentation and examples, its module's folder) go when
  # they are left empty.
  get_filename_component(folder "$ENV{DESTDIR}${file}" DIRECTORY)
  while(folder MATCHES "/(doc|lib|lib/[^/]+)/vexaplot(/[^/]+)*$" AND IS_DIRECTORY "${folder}")
    file(GLOB left "${folder}/*")
    if(left)
      break()
    endif()
    file(REMOVE_RECURSE "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()

# The prefix is the one the program was installed under (PREFIX/bin/vexaplot).
foreach(file ${installed})
  if(file MATCHES "^(.*)/bin/vexaplot$")
    include(${CMAKE_CURRENT_LIST_DIR}/desktop_caches.cmake)
    vexaplot_refresh_caches("${CMAKE_MATCH_1}")
    break()
  endif()
endforeach()
