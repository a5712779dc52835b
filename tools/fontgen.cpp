// Build-time generator of the font tables: reads the 8 x 8 console font (PSF, gzip or plain),
// whose missing or wrong codes come from a small table of our own, and two Hershey .jhf stroke
// fonts, and writes them as C++ tables (platform/font_tables.h).
// Usage: fontgen CONSOLE_FONT TRIPLEX_JHF SANSSERIF_JHF OUTPUT_CPP
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font_tables.h"
#include "platform/internal.h"

namespace {

constexpr int FirstStrokeCode = 32;   // .jhf glyphs stand in ASCII order from the space
constexpr int LastStrokeCode = 126;   // the last printable ASCII code; 127 is not one
constexpr int MaxFontFileBytes = 1 << 22;  // far above any 8 x 8 console font

bool Fail(const std::string& message) {
  std::fprintf(stderr, "fontgen: %s\n", message.c_str());
  return false;
}

// Reads a whole file, gunzipping it when it is compressed (zlib reads plain files as they are).
bool ReadMaybeGzip(const std::string& path, std::vector<uint8_t>& bytes) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return Fail("cannot open " + path);
  uint8_t chunk[4096];
  int got;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > MaxFontFileBytes) break;
  }
  bool ok = got == 0 && bytes.size() <= MaxFontFileBytes;
  gzclose(file);
  return ok ? true : Fail("cannot read " + path);
}

uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

// Decodes one UTF-8 sequence at b[at]; returns its length, 0 when it is malformed.
size_t DecodeUtf8(const std::vector<uint8_t>& b, size_t at, size_t end, char32_t& cp) {
  uint8_t lead = b[at];
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > end) return 0;
  cp = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((b[at + i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b[at + i] & 0x3F);
  }
  return length;
}

// Parses a PSF1 or PSF2 font of 8 x 8 glyphs with a Unicode table into glyph rows and the
// first glyph named for each code point.
bool ParsePsf(const std::vector<uint8_t>& b, std::vector<std::array<uint8_t, 8>>& glyphs,
              std::map<char32_t, size_t>& byCodePoint) {
  size_t count, size, start, width, height;
  bool psf2;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    psf2 = false;
    count = (b[2] & 0x01) ? 512 : 256;
    size = height = b[3];
    width = 8;
    start = 4;
    if (!(b[2] & 0x06)) return Fail("the console font has no Unicode table");
  } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572) {
    psf2 = true;
    start = Le32(b, 8);
    if (!(Le32(b, 12) & 1)) return Fail("the console font has no Unicode table");
    count = Le32(b, 16);
    size = Le32(b, 20);
    height = Le32(b, 24);
    width = Le32(b, 28);
  } else {
    return Fail("the console font is not a PSF font");
  }
  if (width != BitmapCell || height != BitmapCell || size != BitmapCell) return Fail("the console font is not 8 x 8");
  size_t table = start + count * size;
  if (count == 0 || table > b.size()) return Fail("the console font is cut short");
  for (size_t g = 0; g < count; ++g) {
    std::array<uint8_t, 8> rows{};
    for (int r = 0; r < BitmapCell; ++r) rows[r] = b[start + g * size + r];
    glyphs.push_back(rows);
  }
  // Each glyph's entry: single code points, then (after a sequence mark) combined forms we skip.
  size_t at = table;
  for (size_t g = 0; g < count && at < b.size(); ++g) {
    bool inSequence = false;
    for (;;) {
      if (psf2) {
        if (at >= b.size()) return Fail("the console font's Unicode table is cut short");
        uint8_t byte = b[at];
        if (byte == 0xFF) { ++at; break; }
        if (byte == 0xFE) { inSequence = true; ++at; continue; }
        char32_t cp;
        size_t length = DecodeUtf8(b, at, b.size(), cp);
        if (length == 0) return Fail("the console font's Unicode table is malformed");
        at += length;
        if (!inSequence) byCodePoint.emplace(cp, g);
      } else {
        if (at + 2 > b.size()) return Fail("the console font's Unicode table is cut short");
        char32_t value = Le16(b, at);
        at += 2;
        if (value == 0xFFFF) break;
        if (value == 0xFFFE) { inSequence = true; continue; }
        if (!inSequence) byCodePoint.emplace(value, g);
      }
    }
  }
  return true;
}

struct Glyph {
  int left = 0, right = 0;
  std::vector<StrokePoint> points;  // PenUp points between strokes
};

// Parses a .jhf file: per glyph a 5-column number, a 3-column vertex count (the margin pair
// included) and that many character pairs, value = character - 'R', " R" lifting the pen.
// A glyph longer than its line continues on the next line.
bool ParseJhf(const std::string& path, std::vector<Glyph>& glyphs) {
  std::vector<uint8_t> bytes;
  if (!ReadMaybeGzip(path, bytes)) return false;
  std::vector<std::string> lines(1);
  for (uint8_t c : bytes) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += static_cast<char>(c);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string record = lines[i];
    if (record.find_first_not_of(' ') == std::string::npos) continue;
    if (record.size() < 8) return Fail(path + ": short line " + std::to_string(i + 1));
    int vertices = std::atoi(record.substr(5, 3).c_str());
    if (vertices < 1) return Fail(path + ": no margins on line " + std::to_string(i + 1));
    size_t wanted = 8 + 2 * static_cast<size_t>(vertices);
    while (record.size() < wanted && i + 1 < lines.size()) record += lines[++i];
    if (record.size() != wanted) return Fail(path + ": vertex count does not match at line " + std::to_string(i + 1));
    Glyph glyph;
    glyph.left = record[8] - 'R';
    glyph.right = record[9] - 'R';
    for (size_t p = 10; p < wanted; p += 2) {
      if (record[p] == ' ' && record[p + 1] == 'R') {
        glyph.points.push_back({PenUp, PenUp});
      } else {
        int x = record[p] - 'R', y = record[p + 1] - 'R';
        if (record[p] < ' ' || record[p + 1] < ' ' || record[p] > '~' || record[p + 1] > '~')
          return Fail(path + ": bad vertex at line " + std::to_string(i + 1));
        glyph.points.push_back({static_cast<int8_t>(x), static_cast<int8_t>(y)});
      }
    }
    glyphs.push_back(glyph);
  }
  if (glyphs.size() < LastStrokeCode - FirstStrokeCode + 1) return Fail(path + ": fewer glyphs than printable ASCII");
  return true;
}

constexpr int OwnBlockWidth = 8;  // glyphs side by side in one block of the table below

// A block of glyphs drawn side by side: the codes, 0 after the last, and the eight rows of the
// block top first, each glyph's row eight characters ('#' a set pixel, '.' a clear one) and a
// space between glyphs.
struct OwnGlyphBlock {
  std::array<int, OwnBlockWidth> codes;
  std::array<const char*, BitmapCell> rows;
};

// Our own glyphs for the codes the console font lacks or draws wrongly: it has nothing for
// 16, 17, 158, 169, 236, 239 and 240, arrows at 30 and 31, other characters in place of most
// Greek letters from 224 to 238 (three bars for pi) and single lines for every double-line box
// piece. Drawn in the font's own manner: strokes two pixels wide, single box lines in columns
// 3 and 4 and on row 4, capitals on rows 0 to 6, small letters on rows 2 to 6.
constexpr OwnGlyphBlock kOwnGlyphs[] = {
    {{16, 17, 30, 31, 158, 169, 240, 239},  // ► ◄ ▲ ▼ ₧ ⌐ ≡ ∩
     {"#....... ......#. ........ ........ ###..... ........ ........ ........",
      "###..... ....###. ...##... ######## ##.#.... ........ #######. ..###...",
      "#####... ..#####. ..####.. ######## ##.#.#.. ........ ........ .##.##..",
      "#######. #######. .######. .######. ###.###. #######. #######. ##...##.",
      "#####... ..#####. ######## ..####.. ##...#.. ##...... ........ ##...##.",
      "###..... ....###. ######## ...##... ##...#.# ##...... #######. ##...##.",
      "#....... ......#. ........ ........ ##....#. ........ ........ ##...##.",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {{224, 226, 227, 228, 229, 231, 232, 233},  // α Γ π Σ σ τ Φ Θ
     {"........ #######. ........ #######. ........ ........ .######. ..###...",
      "........ .##...#. ........ ##...##. ........ ........ ...##... .##.##..",
      ".###.##. .##..... #######. .##..... .####### .######. ..####.. ##...##.",
      "##.###.. .##..... .##.##.. ..##.... ##.##... ##.##... .##..##. #######.",
      "##..##.. .##..... .##.##.. .##..... ##.##... ...##... .##..##. ##...##.",
      "##.###.. .##..... .##.##.. ##...##. ##.##... ...##... ..####.. .##.##..",
      ".###.##. ####.... .##.##.. #######. .###.... ...###.. ...##... ..###...",
      "........ ........ ........ ........ ........ ........ .######. ........"}},
    {{234, 235, 236, 237, 238},  // Ω δ ∞ φ ε
     {"..###... ...###.. ........ ........ ........",
      ".##.##.. ..##.... ........ ......#. ........",
      "##...##. ...##... .##..##. .#####.. ..####..",
      "##...##. .#####.. #..##..# ##..###. .##.....",
      ".##.##.. ##..##.. #..##..# ##.#.##. .####...",
      ".##.##.. ##..##.. .##..##. ###..##. .##.....",
      "###.###. .####... ........ .#####.. ..####..",
      "........ ........ ........ #....... ........"}},
    {{181, 182, 183, 184, 185, 186, 187, 188},  // ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝
     {"...##... ..##.##. ........ ........ ..##.##. ..##.##. ........ ..##.##.",
      "...##... ..##.##. ........ ........ ..##.##. ..##.##. ........ ..##.##.",
      "...##... ..##.##. ........ ........ ..##.##. ..##.##. ........ ..##.##.",
      "#####... ..##.##. ........ #####... ####.##. ..##.##. #######. ####.##.",
      "...##... ####.##. #######. ...##... .....##. ..##.##. .....##. .....##.",
      "#####... ..##.##. ..##.##. #####... ####.##. ..##.##. ####.##. #######.",
      "...##... ..##.##. ..##.##. ...##... ..##.##. ..##.##. ..##.##. ........",
      "...##... ..##.##. ..##.##. ...##... ..##.##. ..##.##. ..##.##. ........"}},
    {{189, 190, 198, 199, 200, 201, 202, 203},  // ╜ ╛ ╞ ╟ ╚ ╔ ╩ ╦
     {"..##.##. ...##... ...##... ..##.##. ..##.##. ........ ..##.##. ........",
      "..##.##. ...##... ...##... ..##.##. ..##.##. ........ ..##.##. ........",
      "..##.##. ...##... ...##... ..##.##. ..##.##. ........ ..##.##. ........",
      "..##.##. #####... ...##### ..##.##. ..##.### ..###### ####.### ########",
      "#######. ...##... ...##... ..##.### ..##.... ..##.... ........ ........",
      "........ #####... ...##### ..##.##. ..###### ..##.### ######## ####.###",
      "........ ........ ...##... ..##.##. ........ ..##.##. ........ ..##.##.",
      "........ ........ ...##... ..##.##. ........ ..##.##. ........ ..##.##."}},
    {{204, 205, 206, 207, 208, 209, 210, 211},  // ╠ ═ ╬ ╧ ╨ ╤ ╥ ╙
     {"..##.##. ........ ..##.##. ...##... ..##.##. ........ ........ ..##.##.",
      "..##.##. ........ ..##.##. ...##... ..##.##. ........ ........ ..##.##.",
      "..##.##. ........ ..##.##. ...##... ..##.##. ........ ........ ..##.##.",
      "..##.### ######## ####.### ######## ..##.##. ######## ........ ..##.##.",
      "..##.... ........ ........ ........ ######## ........ ######## ..######",
      "..##.### ######## ####.### ######## ........ ######## ..##.##. ........",
      "..##.##. ........ ..##.##. ........ ........ ...##... ..##.##. ........",
      "..##.##. ........ ..##.##. ........ ........ ...##... ..##.##. ........"}},
    {{212, 213, 214, 215, 216},  // ╘ ╒ ╓ ╫ ╪
     {"...##... ........ ........ ..##.##. ...##...",
      "...##... ........ ........ ..##.##. ...##...",
      "...##... ........ ........ ..##.##. ...##...",
      "...##### ...##### ........ ..##.##. ########",
      "...##... ...##... ..###### ######## ...##...",
      "...##### ...##### ..##.##. ..##.##. ########",
      "........ ...##... ..##.##. ..##.##. ...##...",
      "........ ...##... ..##.##. ..##.##. ...##..."}},
};

// Writes kOwnGlyphs into rows by code, marking each code in own; false when the table is
// malformed or names a code twice.
bool ReadOwnGlyphs(std::array<std::array<uint8_t, 8>, FontCodes>& rows, std::array<bool, FontCodes>& own) {
  for (const OwnGlyphBlock& block : kOwnGlyphs) {
    for (int g = 0; g < OwnBlockWidth && block.codes[g] != 0; ++g) {
      int code = block.codes[g];
      if (code < 0 || code >= FontCodes || own[code]) return Fail("our own glyph table names code " + std::to_string(code) + " badly");
      own[code] = true;
      for (int r = 0; r < BitmapCell; ++r) {
        std::string_view line = block.rows[r];
        size_t at = static_cast<size_t>(g) * (BitmapCell + 1);
        if (line.size() < at + BitmapCell) return Fail("our own glyph for code " + std::to_string(code) + " is cut short");
        uint8_t bits = 0;
        for (int c = 0; c < BitmapCell; ++c) {
          char pixel = line[at + c];
          if (pixel != '#' && pixel != '.') return Fail("our own glyph for code " + std::to_string(code) + " is malformed");
          bits = static_cast<uint8_t>(bits << 1 | (pixel == '#'));
        }
        rows[code][r] = bits;
      }
    }
  }
  return true;
}

// Writes the 8 x 8 table: each code from our own glyphs, else from the console font by its
// Unicode form. Code 0 is blank by its nature; any other code without a glyph fails the build,
// so that no character is ever drawn as nothing.
bool WriteBitmapFont(FILE* out, const std::vector<std::array<uint8_t, 8>>& glyphs,
                     const std::map<char32_t, size_t>& byCodePoint) {
  std::array<std::array<uint8_t, 8>, FontCodes> rows{};
  std::array<bool, FontCodes> own{};
  if (!ReadOwnGlyphs(rows, own)) return false;
  std::string missing;
  for (int code = 1; code < FontCodes; ++code) {
    if (own[code]) continue;
    auto found = byCodePoint.find(Cp437ToUnicode(static_cast<unsigned char>(code)));
    if (found != byCodePoint.end()) rows[code] = glyphs[found->second];
    else missing.append(" ").append(std::to_string(code));
  }
  if (!missing.empty()) return Fail("no glyph for the codes" + missing + " in the console font nor in our own table");
  std::fprintf(out, "const uint8_t kBitmapFont[FontCodes][BitmapCell] = {\n");
  for (int code = 0; code < FontCodes; ++code) {
    std::fprintf(out, "    {");
    for (int r = 0; r < BitmapCell; ++r) std::fprintf(out, "0x%02X%s", rows[code][r], r + 1 < BitmapCell ? ", " : "");
    std::fprintf(out, "},  // %d\n", code);
  }
  std::fprintf(out, "};\n\n");
  return true;
}

void WriteStrokeFont(FILE* out, const char* name, const std::vector<Glyph>& glyphs) {
  int top = 0, bottom = 0;
  bool any = false;  // whether top and bottom hold a vertex yet
  std::fprintf(out, "namespace {\nconstexpr StrokePoint k%sPoints[] = {\n", name);
  std::vector<StrokeGlyph> table(FontCodes);
  const Glyph& space = glyphs[0];
  for (int code = 0; code < FontCodes; ++code)
    table[code] = {0, 0, static_cast<int8_t>(space.left), static_cast<int8_t>(space.right)};
  size_t first = 0;
  for (int code = FirstStrokeCode; code <= LastStrokeCode; ++code) {
    const Glyph& glyph = glyphs[code - FirstStrokeCode];
    table[code] = {static_cast<uint16_t>(first), static_cast<uint16_t>(glyph.points.size()),
                   static_cast<int8_t>(glyph.left), static_cast<int8_t>(glyph.right)};
    std::fprintf(out, "    ");
    for (const StrokePoint& p : glyph.points) {
      if (p.x == PenUp) {
        std::fprintf(out, "{PenUp, PenUp}, ");
        continue;
      }
      std::fprintf(out, "{%d, %d}, ", p.x, p.y);
      top = any ? std::min<int>(top, p.y) : p.y;
      bottom = any ? std::max<int>(bottom, p.y) : p.y;
      any = true;
    }
    std::fprintf(out, " // %d\n", code);
    first += glyph.points.size();
  }
  std::fprintf(out, "    {PenUp, PenUp}};\n}  // namespace\n\n");
  std::fprintf(out, "const StrokeFont k%sStrokes = {\n    k%sPoints, %d, %d,\n    {\n", name, name, top, bottom);
  for (int code = 0; code < FontCodes; ++code) {
    const StrokeGlyph& g = table[code];
    std::fprintf(out, "        {%u, %u, %d, %d},  // %d\n", g.first, g.count, g.left, g.right, code);
  }
  std::fprintf(out, "    }};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: fontgen CONSOLE_FONT TRIPLEX_JHF SANSSERIF_JHF OUTPUT_CPP\n");
    return 2;
  }
  std::vector<uint8_t> psf;
  std::vector<std::array<uint8_t, 8>> bitmaps;
  std::map<char32_t, size_t> byCodePoint;
  std::vector<Glyph> triplex, sansSerif;
  if (!ReadMaybeGzip(argv[1], psf) || !ParsePsf(psf, bitmaps, byCodePoint) || !ParseJhf(argv[2], triplex) ||
      !ParseJhf(argv[3], sansSerif))
    return 1;
  std::string outPath = argv[4], tempPath = outPath + ".tmp";
  FILE* out = std::fopen(tempPath.c_str(), "w");
  if (out == nullptr) {
    Fail("cannot write " + tempPath);
    return 1;
  }
  std::fprintf(out, "// Generated at build time by tools/fontgen from %s, %s and %s; do not edit.\n", argv[1], argv[2],
               argv[3]);
  std::fprintf(out, "#include \"platform/font_tables.h\"\n\n");
  bool complete = WriteBitmapFont(out, bitmaps, byCodePoint);
  WriteStrokeFont(out, "Triplex", triplex);
  WriteStrokeFont(out, "SansSerif", sansSerif);
  bool written = std::ferror(out) == 0;
  written = std::fclose(out) == 0 && written;
  // Replace the output only when it is whole, so a failed run leaves no half table behind.
  if (complete && written && std::rename(tempPath.c_str(), outPath.c_str()) == 0) return 0;
  std::remove(tempPath.c_str());
  if (complete) Fail("cannot write " + outPath);
  return 1;
}
