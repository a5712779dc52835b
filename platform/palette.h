// The 16-colour palette, and the colour a pixel shows once SetBkColor has remapped colour 0.
#pragma once

#include <cstdint>


inline constexpr uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

inline uint32_t ShownRgb(uint8_t colour, int bkColour) {
  return kPalette[colour == 0 ? bkColour : (colour & 15)];
}
