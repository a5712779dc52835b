// Files written through a temporary file and a rename, and the signal handler that removes a
// temporary file when the run is cut short.
#include "platform/safe_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

inline constexpr int TemporaryNameTries = 100;  // names tried for one temporary file
inline constexpr int CleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};  // signals that remove it
inline constexpr int CleanedSignalCount = sizeof CleanedSignals / sizeof CleanedSignals[0];

char gPendingPath[PATH_MAX];                     // the temporary file a signal must remove
volatile sig_atomic_t gPending = 0;              // whether gPendingPath names a file of ours
struct sigaction gSavedActions[CleanedSignalCount];  // the handlers to put back afterwards

// Async-signal-safe: removes the temporary file, then ends the run as the signal would have.
extern "C" void RemovePendingAndRaise(int signal) {
  if (gPending != 0) unlink(gPendingPath);
  gPending = 0;
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // delivered when the handler returns, with the default action
}

// Blocks the cleaned signals, so that a file and the record of it come and go together.
void BlockCleanedSignals(sigset_t& previous) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : CleanedSignals) sigaddset(&set, s);
  sigprocmask(SIG_BLOCK, &set, &previous);
}

// A signal the program ignores (a hangup under nohup) stays ignored: it must not end a save.
void InstallHandlers() {
  struct sigaction action = {};
  action.sa_handler = RemovePendingAndRaise;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < CleanedSignalCount; ++i) {
    sigaction(CleanedSignals[i], nullptr, &gSavedActions[i]);
    if (gSavedActions[i].sa_handler != SIG_IGN) sigaction(CleanedSignals[i], &action, nullptr);
  }
}

void RestoreHandlers() {
  for (int i = 0; i < CleanedSignalCount; ++i) sigaction(CleanedSignals[i], &gSavedActions[i], nullptr);
}

// The directory part of path, with its final "/", or "" for the current directory.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Flushes the directory that holds path, so the rename survives a crash. Best effort: the
// file is already complete under its name.
void FlushDirectory(const std::string& path) {
  std::string directory = DirectoryOf(path);
  int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Opens a target that cannot be replaced. Non-blocking, so that a pipe without a reader is
// an error rather than a wait; blocking again for the writes.
int OpenInPlace(SafeFile& file) {
  file.fd = open(file.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file.fd < 0) return errno;
  int flags = fcntl(file.fd, F_GETFL);
  if (flags >= 0) fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
  return 0;
}

// Creates a new temporary file next to the target, with the cleaned signals held off.
int CreateTemporary(SafeFile& file) {
  std::string directory = DirectoryOf(file.path);
  std::string base = directory + "." + file.path.substr(directory.size()) + "." + std::to_string(getpid()) + ".";
  if (base.size() + 4 > sizeof gPendingPath) return ENAMETOOLONG;
  sigset_t previous;
  BlockCleanedSignals(previous);
  InstallHandlers();
  int error = EEXIST;
  for (int attempt = 0; attempt < TemporaryNameTries && error == EEXIST; ++attempt) {
    file.temporary = base + std::to_string(attempt);
    file.fd = open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    error = file.fd >= 0 ? 0 : errno;
  }
  if (error == 0) {
    std::memcpy(gPendingPath, file.temporary.c_str(), file.temporary.size() + 1);
    gPending = 1;
  } else {
    file.temporary.clear();
    RestoreHandlers();
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return error;
}

// Renames the temporary file over the target, or removes it; the record of it goes with it.
void SettleTemporary(SafeFile& file) {
  sigset_t previous;
  BlockCleanedSignals(previous);
  if (file.error == 0 && rename(file.temporary.c_str(), file.path.c_str()) != 0) file.error = errno;
  if (file.error != 0) unlink(file.temporary.c_str());
  gPending = 0;
  RestoreHandlers();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

int OpenSafeFile(const std::string& path, SafeFile& file) {
  bool durable = file.durable;  // the one field the caller sets beforehand
  file = SafeFile{};
  file.durable = durable;
  file.path = path;
  struct stat target;
  bool exists = !path.empty() && stat(path.c_str(), &target) == 0;
  if (path.empty()) file.error = ENOENT;
  else if (exists && S_ISDIR(target.st_mode)) file.error = EISDIR;
  else if (exists && !S_ISREG(target.st_mode)) file.error = OpenInPlace(file);
  else file.error = CreateTemporary(file);
  return file.error;
}

bool WriteSafeFile(SafeFile& file, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (file.error == 0 && size > 0) {
    ssize_t written = write(file.fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      file.error = written < 0 ? errno : EIO;
      break;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return file.error == 0;
}

int CloseSafeFile(SafeFile& file) {
  if (file.fd < 0) return file.error;
  if (file.temporary.empty()) {
    if (close(file.fd) != 0 && file.error == 0) file.error = errno;
    file.fd = -1;
    return file.error;
  }
  // A replaced file keeps its permissions, as it would if it were rewritten in place.
  struct stat old;
  if (file.error == 0 && stat(file.path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      fchmod(file.fd, old.st_mode & 07777) != 0)
    file.error = errno;
  if (file.error == 0 && file.durable && fsync(file.fd) != 0) file.error = errno;
  if (close(file.fd) != 0 && file.error == 0) file.error = errno;
  file.fd = -1;
  SettleTemporary(file);
  if (file.error == 0 && file.durable) FlushDirectory(file.path);
  return file.error;
}

int WriteWholeFile(const std::string& path, const void* data, size_t size) {
  SafeFile file;
  if (OpenSafeFile(path, file) == 0) WriteSafeFile(file, data, size);
  return CloseSafeFile(file);
}
