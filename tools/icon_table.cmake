# Writes the window icon's table, a C++ header, from raw RGBA pixels (cmake -P):
#   cmake -DPIXELS=logo.rgba -DSIZE=107 -DOUTPUT=window_icon.h -P icon_table.cmake
# Without PIXELS the header holds no icon (width 0), and the window goes without one.
set(width 0)
set(bytes "0")
if(DEFINED PIXELS)
  file(READ ${PIXELS} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR expected "${SIZE} * ${SIZE} * 8")
  if(NOT digits EQUAL expected)
    message(FATAL_ERROR "${PIXELS}: ${digits} hex digits, expected ${expected} for ${SIZE} x ${SIZE} RGBA")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Forty bytes a line keep the header readable.
  string(REGEX REPLACE "((0x..,){40})" "\\1\n    " bytes "${bytes}")
  set(width ${SIZE})
endif()
file(WRITE ${OUTPUT}.tmp
  "// The window icon: the program's logo as RGBA rows, top row first (made at build time).\n"
  "#pragma once\n\n#include <cstdint>\n\n"
  "inline constexpr int kWindowIconWidth = ${width};\n"
  "inline constexpr int kWindowIconHeight = ${width};\n"
  "inline constexpr uint8_t kWindowIconPixels[] = {\n    ${bytes}};\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
