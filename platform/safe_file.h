// Files written whole or not at all: configuration files and screenshots go to a temporary file
// beside the target, linked in or renamed over it only when complete.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// One file being written. A failure or a signal (SIGINT, SIGTERM, SIGHUP) while it is open leaves
// the old target whole and no temporary file behind; where the folder's file system has unnamed
// temporary files (O_TMPFILE), so does SIGKILL. One is open at a time.
struct SafeFile {
  int fd = -1;
  std::string path;       // the target as named
  std::string target;     // the file replaced: path with its links followed; empty when written in place
  std::string temporary;  // a named temporary file; empty when unnamed or written in place
  bool unnamed = false;   // fd is an O_TMPFILE file, linked in by CloseSafeFile
  bool replaces = false;  // target existed when the file was opened
  int error = 0;          // the first failure's error number, 0 while all is well
  // Flushed to the disk before it takes the target's name, so the new file survives a crash.
  // Configuration files are the user's work; a screenshot can be taken again and skips the wait
  // (about 2 ms, a sixth of a whole headless session).
  bool durable = true;
};

// Starts writing path. A symlink is followed to the file it names (a dangling one to the file it
// would name); that file is replaced in its own folder. A target that exists and is neither a
// plain file nor a folder (a device such as /dev/stdout, a pipe, a terminal) cannot be replaced
// and is written straight through; so is standard output for the path "-". A plain file with no
// write bit for anyone is not replaced (EACCES, see IsWriteProtected). Gives 0 or the error
// number, which also stays in file.error.
int OpenSafeFile(const std::string& path, SafeFile& file);
// Starts a file that will take a new name in folder (CloseSafeFileUnderFreeName).
int OpenNewSafeFile(const std::string& folder, SafeFile& file);
// Appends size bytes. After a failure nothing more is written; gives false from then on.
bool WriteSafeFile(SafeFile& file, const void* data, size_t size);
// Ends the file: on success a replaced file's permission bits (without setuid, setgid and
// sticky) go to the new one, the bytes are flushed (when durable) and the file takes the
// target's name; after any failure the temporary file is removed. Gives 0 or the error number
// of the first failure.
int CloseSafeFile(SafeFile& file);
// Ends a file of OpenNewSafeFile under the first name of folder + nameOf(number) for number from
// number + 1 up to last that is free, never replacing anything; number is left at the one used.
// Gives 0, EEXIST when every name was taken, or the error number of the first failure.
int CloseSafeFileUnderFreeName(SafeFile& file, std::string (*nameOf)(int number), int& number, int last);
// The three steps for bytes that are all at hand.
int WriteWholeFile(const std::string& path, const void* data, size_t size);

// Whether writing path with OpenSafeFile would put the bytes into standard output: "-", or a
// pipe, terminal, device or descriptor that is the file standard output writes to.
bool WritesToStandardOutput(const std::string& path);
// Whether OpenSafeFile has opened standard output (or the file it writes to) during the run.
bool WroteToStandardOutput();
// Whether the open descriptor fd is the file standard output writes to.
bool WritesIntoStandardOutput(int fd);
// Whether path (its links followed) is a plain file with no write bit for anyone, which the
// writers here refuse to replace even where they could.
bool IsWriteProtected(const std::string& path);
// Opens path for a file written as the run goes (the trace), with the target rules of
// OpenSafeFile (links followed, devices and pipes straight through, a write-protected file
// refused) but written in place; a file it truncates loses its setuid, setgid and sticky bits.
// Gives the descriptor, or -1 with errno set.
int OpenGrowingFile(const std::string& path);
// Notes the descriptors open at this moment as the caller's: only those are written through
// for /dev/fd/N and the like; a name of any other is refused (EBADF). First thing in main.
void NoteGivenDescriptors();
// Whether unnamed temporary files are used where the file system has them (the default); the
// tests turn them off to try the named ones that other file systems get.
void UseUnnamedTemporaries(bool allowed);
// Removes the temporary file of a write cut short, when there is a named one. Async-signal-safe;
// for handlers that end the process.
void RemovePendingTemporary();
