// Screenshots: the framebuffer through the palette, as shown, into a PNG file.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/palette.h"
#include "platform/session.h"

bool WriteScreenshot(const std::string& path, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write screenshot " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = "cannot encode screenshot " + path;
    return false;
  }
  png_init_io(png, file);
  // A 16-colour palette image, unfiltered: the pixels as shown, at a fraction of the cost.
  png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int c = 0; c < 16; ++c) {
    uint32_t rgb = ShownRgb(static_cast<uint8_t>(c));
    palette[c] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
  }
  png_set_PLTE(png, info, palette, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  std::vector<png_byte> row(ScreenWidth / 2);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; x += 2)
      row[x / 2] = static_cast<png_byte>(((gFrame[y][x] & 15) << 4) | (gFrame[y][x + 1] & 15));
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  bool ok = std::fclose(file) == 0;
  if (!ok) error = "cannot write screenshot " + path;
  return ok;
}
