// Files written whole or not at all: configuration files and screenshots go to a temporary file
// beside the target, renamed over it only when complete.
#pragma once

#include <cstddef>
#include <string>

// One file being written. A failure or a signal (SIGINT, SIGTERM, SIGHUP) while it is open leaves
// the old target whole and no temporary file behind. One is open at a time.
struct SafeFile {
  int fd = -1;
  std::string path;       // the target
  std::string temporary;  // where the bytes go until CloseSafeFile; empty when written in place
  int error = 0;          // the first failure's error number, 0 while all is well
  // Flushed to the disk before the rename, so the new file survives a crash. Configuration
  // files are the user's work; a screenshot can be taken again and skips the wait (about
  // 2 ms, a sixth of a whole headless session).
  bool durable = true;
};

// Starts writing path. A target that exists and is neither a plain file nor a folder (a device
// such as /dev/stdout, a pipe) cannot be replaced and is written in place. Gives 0 or the error
// number, which also stays in file.error.
int OpenSafeFile(const std::string& path, SafeFile& file);
// Appends size bytes. After a failure nothing more is written; gives false from then on.
bool WriteSafeFile(SafeFile& file, const void* data, size_t size);
// Ends the file: on success a replaced file keeps its permissions, the bytes are flushed (when
// durable) and renamed over the target; after any failure the temporary file is removed.
// Gives 0 or the error number of the first failure.
int CloseSafeFile(SafeFile& file);
// The three steps for bytes that are all at hand.
int WriteWholeFile(const std::string& path, const void* data, size_t size);
