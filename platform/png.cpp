// Screenshots: the framebuffer through the palette, as shown, into a PNG file.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/palette.h"
#include "platform/safe_file.h"
#include "platform/session.h"

namespace {

// libpng's output, gathered: it hands over a few bytes at a time (each palette entry, each
// chunk's length, type and check apart), and each would be a write of its own.
struct PngOutput {
  SafeFile* file;
  png_byte bytes[1 << 14];
  size_t used = 0;
};

// Passes the gathered bytes on to the safe file; false when that write failed.
bool FlushPngOutput(PngOutput& out) {
  bool written = out.used == 0 || WriteSafeFile(*out.file, out.bytes, out.used);
  out.used = 0;
  return written;
}

// A failed write ends the encoding.
void WritePngBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
  if (out->used + size > sizeof out->bytes && !FlushPngOutput(*out)) png_error(png, "write failed");
  if (size >= sizeof out->bytes) {
    if (!WriteSafeFile(*out->file, data, size)) png_error(png, "write failed");
    return;
  }
  std::memcpy(out->bytes + out->used, data, size);
  out->used += size;
}

void FlushNothing(png_structp) {}

// libpng's errors end the encoding without a word: the caller reports the file and the reason.
void QuietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietPngWarning(png_structp, png_const_charp) {}

constexpr int ScreenshotLevel = 3;  // zlib compression level of screenshots

// One row of width colour numbers as 4-bit pixels, the left one in the high half of each byte;
// an odd last pixel gets a zero beside it. A plain loop over the pairs, which the optimiser
// vectorises (this file is built with -O3).
void PackRow(const uint8_t* __restrict line, int width, png_byte* __restrict row) {
  for (int x = 0; x < width / 2; ++x)
    row[x] = static_cast<png_byte>(((line[2 * x] & 15) << 4) | (line[2 * x + 1] & 15));
  if (width % 2 != 0) row[width / 2] = static_cast<png_byte>((line[width - 1] & 15) << 4);
}

// Encodes an image of colour numbers (width x height, at most a screen wide, row after row) as
// shown into file. Only plain values live here, because libpng's errors come back through
// longjmp. Gives false when encoding failed (file.error then says why, when it knows).
bool EncodeIndexed(SafeFile* file, const uint8_t* pixels, int width, int height) {
  static PngOutput out;  // one encoding at a time; kept off the stack for its size
  out.file = file;
  out.used = 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, QuietPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, WritePngBytes, FlushNothing);
  // A 16-colour palette image, unfiltered: the pixels as shown, at a fraction of the cost.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int c = 0; c < 16; ++c) {
    uint32_t rgb = ShownRgb(static_cast<uint8_t>(c), gGraphics.bkColour);
    palette[c] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
  }
  png_set_PLTE(png, info, palette, 16);
  // Chosen by measurement (BENCHMARKS.md): zlib's level 3 with no filter is the fastest setting
  // whose files stay within 1.3 times those of the default level 6.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, ScreenshotLevel);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_write_info(png, info);
  png_byte row[(ScreenWidth + 1) / 2];  // two 4-bit pixels a byte
  for (int y = 0; y < height; ++y) {
    PackRow(pixels + static_cast<size_t>(y) * static_cast<size_t>(width), width, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return FlushPngOutput(out);
}

// Writes an image of colour numbers through the safe writer; false with a message naming what
// and where.
bool WriteIndexed(const std::string& what, const std::string& path, const uint8_t* pixels, int width, int height,
                  std::string& error) {
  SafeFile file;
  file.durable = false;
  if (OpenSafeFile(path, file) == 0 && !EncodeIndexed(&file, pixels, width, height) && file.error == 0)
    file.error = ENOMEM;
  if (CloseSafeFile(file) == 0) return true;
  error = "cannot write " + what + " " + path + ": " + std::strerror(file.error);
  return false;
}

}  // namespace

bool WriteScreenshot(const std::string& path, std::string& error) {
  return WriteIndexed("screenshot", path, &gFrame[0][0], ScreenWidth, ScreenHeight, error);
}

bool WriteScreenArea(const std::string& path, const ScreenArea& area, int longest, std::string& error) {
  int side = std::max(area.width, area.height);
  int width = area.width, height = area.height;
  if (side > longest) {
    width = std::max(1, area.width * longest / side);
    height = std::max(1, area.height * longest / side);
  }
  // Nearest neighbour: each pixel takes the screen pixel under its centre.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    int row = area.top + (2 * y + 1) * area.height / (2 * height);
    for (int x = 0; x < width; ++x) {
      int column = area.left + (2 * x + 1) * area.width / (2 * width);
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = gFrame[row][column];
    }
  }
  return WriteIndexed("image", path, pixels.data(), width, height, error);
}

bool WriteNumberedScreenshot(int& number, std::string& name, std::string& error) {
  SafeFile file;
  file.durable = false;
  int first = number + 1;
  if (OpenNewSafeFile("", file) == 0 && !EncodeIndexed(&file, &gFrame[0][0], ScreenWidth, ScreenHeight) &&
      file.error == 0)
    file.error = ENOMEM;
  int result = CloseSafeFileUnderFreeName(file, NumberedScreenshotName, number, MaxScreenshotNumber);
  name = NumberedScreenshotName(result == 0 ? number : first);
  if (result == 0) return true;
  error = result == EEXIST ? "no free screenshot name left in this directory"
                           : "cannot write screenshot " + name + ": " + std::strerror(result);
  return false;
}

std::string NumberedScreenshotName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "vexaplot-%03d.png", number);
  return name;
}
