#include "platform/module_seal.h"

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr char SealOwner[] = "VEXAPLOT";   // with its terminating zero, as notes name owners
constexpr uint32_t SealType = 0x4c414553;  // "SEAL"
constexpr size_t SealSize = 8;

// The part of the module file the loader reads: from the start to the end of its last
// segment, the place of the seal's checksum in it (0 when there is none) and its segments.
struct Image {
  std::vector<uint8_t> bytes;
  ElfW(Ehdr) header{};
  std::vector<ElfW(Phdr)> segments;
  size_t sealAt = 0;
};

bool ReadAll(int fd, uint8_t* into, size_t length, off_t at) {
  while (length > 0) {
    ssize_t got = ::pread(fd, into, length, at);
    if (got <= 0) return false;
    into += got, length -= static_cast<size_t>(got), at += got;
  }
  return true;
}

// Where the seal's checksum is in a note segment's bytes (from begin to end in image), or 0.
size_t FindSeal(const std::vector<uint8_t>& bytes, size_t begin, size_t end, size_t align) {
  auto padded = [align](size_t n) { return (n + align - 1) / align * align; };
  size_t at = begin;
  while (end - at >= 12) {
    uint32_t field[3];
    std::memcpy(field, &bytes[at], sizeof field);
    size_t name = at + 12, desc = name + padded(field[0]);
    if (field[0] > end - name || padded(field[0]) > end - name || field[1] > end - desc) return 0;
    if (field[0] == sizeof SealOwner && field[2] == SealType && field[1] == SealSize &&
        std::memcmp(&bytes[name], SealOwner, sizeof SealOwner) == 0)
      return desc;
    if (padded(field[1]) > end - desc) return 0;
    at = desc + padded(field[1]);
  }
  return 0;
}

// Reads the module's header, its program headers and every byte up to the end of the last of
// its segments; false with the reason.
bool ReadImage(int fd, uint64_t size, Image& image, std::string& why) {
  if (!ReadAll(fd, reinterpret_cast<uint8_t*>(&image.header), sizeof image.header, 0) ||
      image.header.e_phentsize != sizeof(ElfW(Phdr))) {
    why = "not a shared library of this machine's kind";
    return false;
  }
  uint64_t end = std::max<uint64_t>(sizeof image.header,
                                    image.header.e_phoff + uint64_t{image.header.e_phnum} * sizeof(ElfW(Phdr)));
  image.segments.resize(image.header.e_phnum);
  if (end > size || !ReadAll(fd, reinterpret_cast<uint8_t*>(image.segments.data()),
                             image.segments.size() * sizeof(ElfW(Phdr)), static_cast<off_t>(image.header.e_phoff))) {
    why = "truncated: its program headers end past the end of the file";
    return false;
  }
  for (const ElfW(Phdr)& segment : image.segments) {
    if (segment.p_type != PT_LOAD && segment.p_type != PT_NOTE) continue;
    if (segment.p_offset > size || segment.p_filesz > size - segment.p_offset) {
      why = "truncated: a segment ends past the end of the file";
      return false;
    }
    end = std::max<uint64_t>(end, segment.p_offset + segment.p_filesz);
  }
  image.bytes.resize(end);
  if (!ReadAll(fd, image.bytes.data(), image.bytes.size(), 0)) {
    why = "cannot be read";
    return false;
  }
  for (const ElfW(Phdr)& segment : image.segments) {
    if (segment.p_type != PT_NOTE || image.sealAt != 0) continue;
    image.sealAt = FindSeal(image.bytes, segment.p_offset, segment.p_offset + segment.p_filesz,
                            segment.p_align == 8 ? 8 : 4);
  }
  return true;
}

// A 64-bit checksum of the headers and the segments' bytes, with the section headers' fields
// and the seal itself taken as zeros. Enough to tell damage from chance, quick to take.
uint64_t Checksum(const Image& image) {
  std::vector<uint8_t> bytes = image.bytes;
  auto clear = [&bytes](size_t at, size_t length) { std::memset(&bytes[at], 0, length); };
  clear(offsetof(ElfW(Ehdr), e_shoff), sizeof image.header.e_shoff);
  clear(offsetof(ElfW(Ehdr), e_shnum), sizeof image.header.e_shnum);
  clear(offsetof(ElfW(Ehdr), e_shstrndx), sizeof image.header.e_shstrndx);
  if (image.sealAt != 0) clear(image.sealAt, SealSize);

  uint64_t sum = 0x6a09e667f3bcc908;
  auto add = [&sum](uint64_t word) {
    sum ^= word * 0x9e3779b97f4a7c15;
    sum = ((sum << 29) | (sum >> 35)) * 0xbf58476d1ce4e5b9;
  };
  auto addRange = [&](uint64_t at, uint64_t length) {
    add(at), add(length);
    for (; length >= 8; at += 8, length -= 8) {
      uint64_t word;
      std::memcpy(&word, &bytes[at], 8);
      add(word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + at, length);  // at may be the end, with nothing left
    add(tail);
  };
  addRange(0, image.header.e_phoff + uint64_t{image.header.e_phnum} * sizeof(ElfW(Phdr)));
  for (const ElfW(Phdr)& segment : image.segments)
    if (segment.p_type == PT_LOAD) addRange(segment.p_offset, segment.p_filesz);
  sum ^= sum >> 31;
  return sum * 0x94d049bb133111eb;
}

}  // namespace

std::string SealRefusal(int fd, uint64_t size) {
  Image image;
  std::string why;
  if (!ReadImage(fd, size, image, why)) return why;
  if (image.sealAt == 0) return "damaged, or not this program's: it carries no checksum";
  uint64_t carried;
  std::memcpy(&carried, &image.bytes[image.sealAt], sizeof carried);
  return carried == Checksum(image) ? std::string() : "damaged: its contents do not match its checksum";
}

bool SealModule(int fd, std::string& error) {
  struct stat info;
  Image image;
  if (::fstat(fd, &info) != 0 || !ReadImage(fd, static_cast<uint64_t>(info.st_size), image, error)) {
    if (error.empty()) error = "cannot be examined";
    return false;
  }
  if (image.sealAt == 0) {
    error = "it has no note for its seal";
    return false;
  }
  uint64_t sum = Checksum(image);
  if (::pwrite(fd, &sum, sizeof sum, static_cast<off_t>(image.sealAt)) != sizeof sum) {
    error = "its seal cannot be written";
    return false;
  }
  return true;
}
