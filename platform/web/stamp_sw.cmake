# Writes the service worker of the site: sw.js with the list of the folder's files and a hash of
# their contents, so that every change of a file is a new build to the browser.
#   cmake -DSITE=dir -DTEMPLATE=sw.js -DFILES="a;b;c" -P stamp_sw.cmake
set(hashes "")
set(names "")
foreach(name ${FILES})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
  list(APPEND names "'${name}'")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 VEXAPLOT_BUILD)
list(JOIN names ", " VEXAPLOT_FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
