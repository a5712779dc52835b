// Whether a configuration name or path is there to be read, or taken, in the file system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/config.h"

bool ConfigFileExists(std::string_view name) {
  return !name.empty() && ConfigPathExists(ConfigFilePath(name));
}

bool ConfigPathExists(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool ConfigPathTaken(const std::string& path) {
  struct stat entry;
  return lstat(path.c_str(), &entry) == 0;
}
