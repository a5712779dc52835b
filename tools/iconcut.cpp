// Build tool: cuts the logo box out of a headless screenshot and writes the program's icons,
// PNGs of the given sizes and a scalable SVG of the logo's pixels. An output named *.h is a
// C++ header with the icon's RGBA pixels instead, for the window to carry (SDL_SetWindowIcon).
//   iconcut SCREEN.png X Y WIDTH HEIGHT OUT.svg [SIZE OUT.png|OUT.h ...]
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An RGBA image, row by row.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel
  uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Reads any PNG as 8-bit RGBA. Gives false on a file that cannot be read or decoded.
bool ReadPng(const char* path, Image& image) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) rows[y] = image.At(0, y);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

// Writes an RGBA PNG, with no time or text chunks so builds repeat byte for byte.
bool WritePng(const std::string& path, Image& image) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) png_write_row(png, image.At(0, y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// The background hatch around the slanted box is black and dark gray.
bool IsBackground(const uint8_t* p) {
  return p[0] == p[1] && p[1] == p[2] && (p[0] == 0x00 || p[0] == 0x55);
}

// Makes the background transparent where it reaches the edge of the cut: a flood fill from
// every edge pixel through background colours only, so the box's own dark pixels stay.
void ClearBackground(Image& image) {
  std::vector<std::pair<int, int>> stack;
  for (int x = 0; x < image.width; ++x) stack.push_back({x, 0}), stack.push_back({x, image.height - 1});
  for (int y = 0; y < image.height; ++y) stack.push_back({0, y}), stack.push_back({image.width - 1, y});
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
    uint8_t* p = image.At(x, y);
    if (p[3] == 0 || !IsBackground(p)) continue;
    p[0] = p[1] = p[2] = p[3] = 0;
    stack.push_back({x + 1, y});
    stack.push_back({x - 1, y});
    stack.push_back({x, y + 1});
    stack.push_back({x, y - 1});
  }
}

// The logo scaled to fit a size x size square, centred on transparency: enlarged by a whole
// factor with every pixel kept square and sharp, reduced by averaging over each pixel's area.
Image Fit(Image& logo, int size) {
  Image out;
  out.width = out.height = size;
  out.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
  int longest = logo.width > logo.height ? logo.width : logo.height;
  if (size >= longest) {
    int factor = size / longest;
    int left = (size - logo.width * factor) / 2, top = (size - logo.height * factor) / 2;
    for (int y = 0; y < logo.height * factor; ++y)
      for (int x = 0; x < logo.width * factor; ++x) {
        const uint8_t* p = logo.At(x / factor, y / factor);
        uint8_t* q = out.At(left + x, top + y);
        for (int c = 0; c < 4; ++c) q[c] = p[c];
      }
    return out;
  }
  double step = static_cast<double>(longest) / size;  // source pixels per icon pixel
  double left = (longest - logo.width) / 2.0, top = (longest - logo.height) / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Colours weighted by coverage and opacity, so transparent pixels add no colour.
      double sum[4] = {0, 0, 0, 0}, area = step * step;
      double x0 = x * step - left, x1 = x0 + step, y0 = y * step - top, y1 = y0 + step;
      for (int sy = static_cast<int>(y0 < 0 ? 0 : y0); sy < logo.height && sy < y1; ++sy)
        for (int sx = static_cast<int>(x0 < 0 ? 0 : x0); sx < logo.width && sx < x1; ++sx) {
          double wx = (sx + 1 < x1 ? sx + 1 : x1) - (sx > x0 ? sx : x0);
          double wy = (sy + 1 < y1 ? sy + 1 : y1) - (sy > y0 ? sy : y0);
          if (wx <= 0 || wy <= 0) continue;
          const uint8_t* p = logo.At(sx, sy);
          double weight = wx * wy * p[3] / 255.0;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * weight;
          sum[3] += weight;
        }
      uint8_t* q = out.At(x, y);
      if (sum[3] <= 0) continue;
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(sum[c] / sum[3] + 0.5);
      q[3] = static_cast<uint8_t>(sum[3] / area * 255.0 + 0.5);
    }
  return out;
}

// Writes the icon as a header: kWindowIconWidth, kWindowIconHeight and kWindowIconPixels,
// RGBA rows top first.
bool WriteHeader(const std::string& path, Image& icon) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  std::fprintf(file, "// The window icon: the program's logo as RGBA rows, top row first (made by iconcut).\n"
                     "#pragma once\n\n#include <cstdint>\n\n"
                     "inline constexpr int kWindowIconWidth = %d;\ninline constexpr int kWindowIconHeight = %d;\n"
                     "inline constexpr uint8_t kWindowIconPixels[] = {",
               icon.width, icon.height);
  for (size_t i = 0; i < icon.rgba.size(); ++i) std::fprintf(file, "%s%u,", i % 16 == 0 ? "\n   " : " ", icon.rgba[i]);
  std::fprintf(file, "\n};\n");
  return std::fclose(file) == 0;
}

// The logo as an SVG: one path per colour, a unit-high rectangle for each run of equal pixels in a
// row, drawn without smoothing. One path a colour keeps the file small for the web page.
bool WriteSvg(const std::string& path, Image& logo) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  int side = logo.width > logo.height ? logo.width : logo.height;
  int left = (side - logo.width) / 2, top = (side - logo.height) / 2;
  std::fprintf(file,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
               "shape-rendering=\"crispEdges\">\n",
               side, side, side, side);
  struct ColourPath {
    uint32_t rgb;
    std::string runs;
  };
  std::vector<ColourPath> paths;
  for (int y = 0; y < logo.height; ++y)
    for (int x = 0; x < logo.width;) {
      const uint8_t* p = logo.At(x, y);
      int run = 1;
      while (x + run < logo.width) {
        const uint8_t* q = logo.At(x + run, y);
        if (q[0] != p[0] || q[1] != p[1] || q[2] != p[2] || q[3] != p[3]) break;
        ++run;
      }
      if (p[3] != 0) {
        uint32_t rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        size_t k = 0;
        while (k < paths.size() && paths[k].rgb != rgb) ++k;
        if (k == paths.size()) paths.push_back({rgb, {}});
        char step[64];
        std::snprintf(step, sizeof step, "M%d %dh%dv1h-%dz", left + x, top + y, run, run);
        paths[k].runs += step;
      }
      x += run;
    }
  for (const ColourPath& colour : paths)
    std::fprintf(file, "<path fill=\"#%06x\" d=\"%s\"/>\n", unsigned(colour.rgb), colour.runs.c_str());
  std::fputs("</svg>\n", file);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7 || (argc - 7) % 2 != 0) {
    std::fprintf(stderr, "usage: iconcut SCREEN.png X Y WIDTH HEIGHT OUT.svg [SIZE OUT.png|OUT.h ...]\n");
    return 2;
  }
  Image screen;
  if (!ReadPng(argv[1], screen)) {
    std::fprintf(stderr, "iconcut: cannot read %s\n", argv[1]);
    return 1;
  }
  int boxX = std::atoi(argv[2]), boxY = std::atoi(argv[3]), boxW = std::atoi(argv[4]), boxH = std::atoi(argv[5]);
  if (boxX < 0 || boxY < 0 || boxW <= 0 || boxH <= 0 || boxX + boxW > screen.width || boxY + boxH > screen.height) {
    std::fprintf(stderr, "iconcut: the box lies outside the %d x %d screen\n", screen.width, screen.height);
    return 1;
  }
  Image logo;
  logo.width = boxW;
  logo.height = boxH;
  logo.rgba.resize(static_cast<size_t>(boxW) * boxH * 4);
  for (int y = 0; y < boxH; ++y)
    for (int x = 0; x < boxW; ++x)
      for (int c = 0; c < 4; ++c) logo.At(x, y)[c] = screen.At(boxX + x, boxY + y)[c];
  ClearBackground(logo);
  if (!WriteSvg(argv[6], logo)) {
    std::fprintf(stderr, "iconcut: cannot write %s\n", argv[6]);
    return 1;
  }
  for (int i = 7; i + 1 < argc; i += 2) {
    int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "iconcut: bad size %s\n", argv[i]);
      return 2;
    }
    Image icon = Fit(logo, size);
    std::string out = argv[i + 1];
    bool header = out.size() > 2 && out.compare(out.size() - 2, 2, ".h") == 0;
    if (!(header ? WriteHeader(out, icon) : WritePng(out, icon))) {
      std::fprintf(stderr, "iconcut: cannot write %s\n", argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
