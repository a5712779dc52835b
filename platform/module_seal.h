// The window module's seal: a checksum of everything the dynamic loader maps from the module,
// carried in a note of its own and filled in right after the link (tools/seal_module.cpp). No
// header check sees damage inside a segment (a relocation's offset changed, a byte of code),
// and dlopen would run such a module into a crash; with the seal it is refused first. The
// checksum leaves out the ELF header's three fields about the section headers, which stripping
// rewrites and the loader never reads, so the packaged (stripped) module keeps its seal.
#pragma once

#include <cstdint>
#include <string>

// The note the module carries, filled with zeros until it is sealed: owner "VEXAPLOT", type
// "SEAL" (as four bytes), and the 8-byte checksum. Placed once, at file scope, in the module.
#define VEXAPLOT_MODULE_SEAL_NOTE                                  \
  asm(".pushsection .note.vexaplot.seal, \"a\", %note\n"          \
      ".balign 4\n"                                                \
      ".long 9, 8, 0x4c414553\n"                                   \
      ".asciz \"VEXAPLOT\"\n"                                      \
      ".balign 4\n"                                                \
      ".quad 0\n"                                                  \
      ".popsection\n")

// Why the module open on fd (size bytes, its headers and segments already known to lie within
// them) does not carry its own checksum; empty when it does.
std::string SealRefusal(int fd, uint64_t size);

// Writes the checksum into the note of the module open on fd for reading and writing; false
// with the reason when the file has no such note or cannot be read or written.
bool SealModule(int fd, std::string& error);
