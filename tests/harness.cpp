// Running the program from tests, and reading back what it wrote.
#include "tests/harness.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

// Starts the real program as a child process, waits for it to end, and gathers its exit code,
// output, trace and screenshot into a RunResult. RunVexaplot settles the run's directory first,
// because the trace, screenshot and output paths are built from it, and reads those files back
// only after waitpid has returned. ReadPngColours turns the screenshot into palette numbers, the
// form in which tests compare pixels. The child's environment is a copy of this process's, taken
// from environ.
extern char** environ;

namespace {

// A colour's number is its position here, as 0xRRGGBB: 0xAA5500 is colour 6. The entries are all
// different, so a pixel matches at most one.
constexpr uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace

std::string ReadFileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream s;
  // Nothing is inserted from a file that did not open, so the result is then the empty string.
  s << file.rdbuf();
  return s.str();
}

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vexatest.XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with its own
  // terminating zero.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  char* made = mkdtemp(buffer.data());
  return made != nullptr ? std::string(made) : std::string();
}

std::vector<uint8_t> ReadPngColours(const std::string& path) {
  std::vector<uint8_t> colours;
  std::unique_ptr<FILE, int (*)(FILE*)> holder(std::fopen(path.c_str(), "rb"), &std::fclose);
  FILE* file = holder.get();
  if (file == nullptr) return colours;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  // These three settings bring a palette image to three bytes a pixel, which the x * 3 indexing
  // below relies on. They must come before png_read_update_info, so that png_get_rowbytes gives
  // the converted size: 1920 bytes for a row of 640 pixels.
  png_set_palette_to_rgb(png);
  png_set_packing(png);
  png_set_strip_alpha(png);
  png_read_update_info(png, info);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (png_uint_32 x = 0; x < width; ++x) {
      uint32_t rgb = (uint32_t{row[x * 3]} << 16) | (uint32_t{row[x * 3 + 1]} << 8) | row[x * 3 + 2];
      // 255 stays for a colour outside the palette, so it cannot pass for one of 0 to 15. The
      // bytes AA 55 00 give 0xAA5500 and thus 6.
      uint8_t index = 255;
      for (uint8_t c = 0; c < 16; ++c) if (kPalette[c] == rgb) index = c;
      colours.push_back(index);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return colours;
}

std::vector<std::string> RunResult::TraceWith(const std::string& prefix) const {
  std::vector<std::string> lines;
  // Searching backwards from position 0 can only match at the start of the line, so this is a
  // prefix test; an empty prefix keeps every line.
  for (const std::string& line : trace) if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

bool RunResult::HasTrace(const std::string& line) const {
  for (const std::string& l : trace) if (l == line) return true;
  return false;
}

RunResult RunVexaplot(const std::vector<std::string>& args, const std::string& keys, bool headless,
                      const std::string& dirIn) {
  RunResult result;
  result.dir = dirIn.empty() ? MakeTempDir() : dirIn;
  std::vector<std::string> argv = {VEXAPLOT_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  if (headless) {
    argv.insert(argv.end(), {"--headless", "--trace", result.dir + "/trace.txt", "--screenshot",
                             result.dir + "/screen.png"});
    // Keys are passed on only in a headless run; otherwise they are ignored.
    if (!keys.empty()) argv.insert(argv.end(), {"--keys", keys});
  }
  std::vector<char*> cargv;
  // The pointers lead into argv's own strings, so argv must not change from here until the spawn.
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::string outPath = result.dir + "/stdout.txt", errPath = result.dir + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is empty, so a child that reads it gets end of file instead of waiting on the
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The run's files are written relative to its own directory.
  std::string cwd = result.dir;
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  // File actions run in the order they were added, so the output files are opened before the
  // directory changes.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, cargv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // When the program could not be started, exitCode keeps its -1 and the outputs stay empty.
  if (spawned != 0) return result;
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal is told apart as the shell does it: signal 11 gives 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFileText(outPath);
  result.err = ReadFileText(errPath);
  std::istringstream trace(ReadFileText(result.dir + "/trace.txt"));
  for (std::string line; std::getline(trace, line);) result.trace.push_back(line);
  if (headless) result.screen = ReadPngColours(result.dir + "/screen.png");
  return result;
}
