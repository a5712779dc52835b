// The desktop's way of taking the window backend: the SDL module, loaded with dlopen at the
// first WindowOpen (window_host.cpp passes the calls on), and only from where it belongs.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/module_seal.h"
#include "platform/window_module.h"

#ifndef VEXAPLOT_MODULE_DIR
#define VEXAPLOT_MODULE_DIR "../lib/vexaplot"  // the installed module, relative to the program's folder
#endif

namespace {

// What the symlink at link says; empty if it cannot be read.
std::string LinkText(const std::string& link) {
  char path[PATH_MAX];
  ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// The name in /proc of the open descriptor fd, which opens what it holds.
std::string DescriptorLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The folder of the running program, from /proc/self/exe; empty if it cannot be read.
std::string ProgramFolder() {
  std::string folder = LinkText("/proc/self/exe");
  size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// Why the file or folder described by info may not be trusted with the program's rights, or
// empty: it must be owned by root or by the user running the program, and not writable by others.
std::string DistrustReason(const struct stat& info) {
  if (info.st_uid != 0 && info.st_uid != ::geteuid())
    return "owned by uid " + std::to_string(info.st_uid) + ", neither root nor the user running the program";
  if ((info.st_mode & S_IWOTH) != 0) return "writable by others";
  return {};
}

// Why the module's file cannot be what the loader maps, or empty: an ELF shared object of this
// machine's kind whose header, program headers, segments and section headers all lie within the
// file, so that dlopen never touches a page past its end (a truncated file would end the
// program with SIGBUS inside dlopen).
std::string DamageReason(int fd, off_t size) {
  ElfW(Ehdr) header;
  if (size < static_cast<off_t>(sizeof header) || ::pread(fd, &header, sizeof header, 0) != sizeof header)
    return "truncated: shorter than an ELF header";
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "not an ELF file";
  if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) || header.e_type != ET_DYN ||
      header.e_phentsize != sizeof(ElfW(Phdr)))
    return "not a shared library of this machine's kind";
  auto within = [size](uint64_t offset, uint64_t length) {
    return offset <= static_cast<uint64_t>(size) && length <= static_cast<uint64_t>(size) - offset;
  };
  if (!within(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ElfW(Phdr))))
    return "truncated: its program headers end past the end of the file";
  if (header.e_shnum != 0 && !within(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize))
    return "truncated: its section headers end past the end of the file";
  for (int i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment;
    off_t at = static_cast<off_t>(header.e_phoff + static_cast<uint64_t>(i) * sizeof segment);
    if (::pread(fd, &segment, sizeof segment, at) != sizeof segment) return "cannot be read";
    if (!within(segment.p_offset, segment.p_filesz)) return "truncated: a segment ends past the end of the file";
  }
  return {};
}

// The folder a candidate's path names, with its final "/" removed.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The path of the file behind fd, as the kernel names it (symlinks resolved); empty if unknown.
std::string DescriptorPath(int fd) {
  std::string path = LinkText(DescriptorLink(fd));
  return path.starts_with('/') ? path : std::string();
}

// Checks the module open on fd, reached by path: the file and the folder it really lies in (a
// symlink followed) are to be trusted, and the file is whole and matches its own checksum.
// Everything is checked through the descriptor, which is then what is loaded, so nothing can
// be swapped in between. Gives the reason for a refusal, or empty.
std::string RefusalReason(int fd, const std::string& path) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "not a plain file";
  std::string why = DistrustReason(info);
  if (!why.empty()) return "the file is " + why;
  std::string real = DescriptorPath(fd);
  if (real.empty()) return "its real path cannot be read";
  size_t slash = real.rfind('/');  // real begins with one
  std::string folder = slash == 0 ? std::string("/") : real.substr(0, slash);
  // The folder is opened, and the file found in it, so that the folder examined is the file's.
  int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return std::string("its folder cannot be examined: ") + std::strerror(errno);
  struct stat folderInfo, entry;
  if (::fstat(dir, &folderInfo) != 0) {
    why = std::string("its folder cannot be examined: ") + std::strerror(errno);
  } else if (::fstatat(dir, real.c_str() + slash + 1, &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
             entry.st_dev != info.st_dev || entry.st_ino != info.st_ino) {
    why = "it was moved while it was examined";
  } else if (std::string distrust = DistrustReason(folderInfo); !distrust.empty()) {
    // Named as the candidate's path names it, unless a symlink led elsewhere.
    char shown[PATH_MAX];
    bool same = ::realpath(FolderOf(path).c_str(), shown) != nullptr && folder == shown;
    why = "its folder " + (same ? FolderOf(path) : folder) + " is " + distrust;
  }
  ::close(dir);
  if (!why.empty()) return why;
  why = DamageReason(fd, info.st_size);
  return why.empty() ? SealRefusal(fd, static_cast<uint64_t>(info.st_size)) : why;
}

}  // namespace

// Loads the module: from beside the program, else from the installed folder relative to it,
// nowhere else; a module found is checked first and refused when it cannot be trusted or is
// damaged. On failure error names the path and why, with the hint for scripts.
const WindowBackend* TakeWindowBackend(const WindowHost* host, std::string& error) {
  std::string folder = ProgramFolder();
  if (folder.empty()) {
    error = std::string("cannot find the window module (the program's own path is unknown)") + HeadlessHint;
    return nullptr;
  }
  const std::string candidates[] = {folder + WindowModuleFile,
                                    folder + VEXAPLOT_MODULE_DIR + "/" + WindowModuleFile};
  for (const std::string& path : candidates) {
    struct stat found;
    if (::lstat(path.c_str(), &found) != 0 && errno == ENOENT) continue;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    std::string refusal = fd < 0 ? std::strerror(errno) : RefusalReason(fd, path);
    if (!refusal.empty()) {
      if (fd >= 0) ::close(fd);
      error = "cannot load the window module " + path + " (" + refusal + ")" + HeadlessHint;
      return nullptr;
    }
    // Bound lazily: of the thousands of functions SDL and the 50-odd libraries it brings export,
    // a window calls a few hundred; resolving all of them first cost a few milliseconds of start.
    // (The module is linked with --no-undefined, so nothing it calls can be missing.) Loaded
    // through the descriptor checked, not by its name again.
    void* module = ::dlopen(DescriptorLink(fd).c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
      ::close(fd);
      const char* why = ::dlerror();
      error = "cannot load the window module " + path + " (" + (why != nullptr ? why : "unknown reason") + ")" +
              HeadlessHint;
      return nullptr;
    }
    auto entry = reinterpret_cast<WindowModuleEntryFunction>(::dlsym(module, WindowModuleEntry));
    const WindowBackend* backend = entry != nullptr ? entry(host) : nullptr;
    if (backend == nullptr) {
      error = "the window module " + path + " is not this program's" + HeadlessHint;
      ::dlclose(module);
      ::close(fd);
      return nullptr;
    }
    // The module stays loaded until the process ends, and its descriptor open with it.
    return backend;
  }
  error = "the window module " + std::string(WindowModuleFile) + " is missing (looked in " + folder + " and " +
          FolderOf(candidates[1]) + ")" + HeadlessHint;
  return nullptr;
}
