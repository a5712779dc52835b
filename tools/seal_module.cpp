// Build tool: seals the window module right after its link, writing into its note the checksum
// the loader compares before it lets dlopen map the module (platform/module_seal.h).
//   seal_module MODULE.so
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/module_seal.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seal_module MODULE.so\n");
    return 2;
  }
  int fd = ::open(argv[1], O_RDWR | O_CLOEXEC);
  std::string error;
  if (fd < 0 || !SealModule(fd, error)) {
    std::fprintf(stderr, "seal_module: %s: %s\n", argv[1], fd < 0 ? "cannot be opened" : error.c_str());
    return 1;
  }
  return ::close(fd) == 0 ? 0 : 1;
}
