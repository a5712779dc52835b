// Files written through a temporary file that takes the target's name when complete, and the
// signal handler that removes a named temporary file when the run is cut short.
#include "platform/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

inline constexpr int TemporaryNameTries = 100;  // names tried for one temporary file
inline constexpr int LinkHopLimit = 40;         // symlinks followed before a chain counts as a loop
inline constexpr mode_t PermissionBits = 0777;  // what a new file takes of the old one's mode
inline constexpr int CleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};  // signals that remove it
inline constexpr int CleanedSignalCount = sizeof CleanedSignals / sizeof CleanedSignals[0];

bool gUnnamedAllowed = true;                     // unnamed temporaries are tried first (see UseUnnamedTemporaries)
char gPendingPath[PATH_MAX];                     // the temporary file a signal must remove
volatile sig_atomic_t gPending = 0;              // whether gPendingPath names a file of ours
struct sigaction gSavedActions[CleanedSignalCount];  // the handlers to put back afterwards

// Async-signal-safe: removes the temporary file, then ends the run as the signal would have.
extern "C" void RemovePendingAndRaise(int signal) {
  RemovePendingTemporary();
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

const char* FolderName(const std::string& directory) { return directory.empty() ? "." : directory.c_str(); }

// Flushes the directory that holds path, so the new name survives a crash. Best effort: the
// file is already complete under its name.
void FlushDirectory(const std::string& path) {
  int fd = open(FolderName(DirectoryOf(path)), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// What a written path leads to.
bool gWroteStandardOutput = false;  // a file was written into standard output

// Whether info describes the file standard output writes to.
bool IsStandardOutput(const struct stat& info) {
  struct stat out;
  return fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == info.st_dev && out.st_ino == info.st_ino;
}

enum class TargetKind : uint8_t {
  Absent,   // nothing yet: target is where the new file goes
  Regular,  // a plain file at target, replaced
  Stream,   // anything else that can be written (device, pipe, terminal): written in place
  Descriptor,  // one of the program's own open descriptors (/dev/stdout, /dev/fd/N): written through it
};

// Moves hop one symlink on (a relative link read from hop's folder). Gives 0 when it did, EINVAL
// when hop is no symlink (or not there), or the error number of reading the link.
int NextHop(std::string& hop) {
  struct stat entry;
  if (lstat(hop.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return EINVAL;
  char link[PATH_MAX];
  ssize_t length = readlink(hop.c_str(), link, sizeof link - 1);
  if (length <= 0) return length < 0 ? errno : ENOENT;
  std::string next(link, static_cast<size_t>(length));
  hop = next[0] == '/' ? next : DirectoryOf(hop) + next;
  return 0;
}

// The descriptors open when the run began (the caller's: standard output, a 3>file), in order;
// the program's own later ones (its trace, its window's connection) are no one else's target.
std::vector<int> gGivenDescriptors;

bool GivenDescriptor(int fd) {
  return std::binary_search(gGivenDescriptors.begin(), gGivenDescriptors.end(), fd) && fcntl(fd, F_GETFD) >= 0;
}

// The program's own descriptor that path names through /dev/stdout, /dev/fd or /proc/self/fd (its
// links followed), -2 when it names one the caller did not give (or a closed one), or -1 when it
// names none. Opened again by that name, the file behind it would start at byte 0, truncated,
// or be replaced: a regular file the shell opened for appending lost what it held.
int OwnDescriptorNamed(const std::string& path) {
  std::string own = "/proc/" + std::to_string(getpid());
  std::string hop = path;
  for (int i = 0; i <= LinkHopLimit; ++i) {
    char* real = realpath(FolderName(DirectoryOf(hop)), nullptr);
    std::string folder = real != nullptr ? real : "";
    free(real);
    bool ownFolder = folder == own + "/fd" || (folder.starts_with(own + "/task/") && folder.ends_with("/fd"));
    std::string name = hop.substr(DirectoryOf(hop).size());
    if (ownFolder && !name.empty() && name.size() < 10 && name.find_first_not_of("0123456789") == std::string::npos) {
      int fd = std::atoi(name.c_str());
      return GivenDescriptor(fd) ? fd : -2;
    }
    if (NextHop(hop) != 0) return -1;
  }
  return -1;
}

// Follows path's symlinks. A plain file is known by its real path (checked to be the same file,
// since a link of /proc/self/fd may name a file no longer there, which is then written in place);
// a missing file, or a dangling link, by the name the chain of links ends in. info is filled for
// an existing target. Gives 0 or the error number (EISDIR for a folder, ELOOP for a loop).
int ResolveTarget(const std::string& path, std::string& target, TargetKind& kind, struct stat& info) {
  target = path;
  int fd = OwnDescriptorNamed(path);
  if (fd == -2) return EBADF;
  if (fd >= 0) {
    target = std::to_string(fd);
    kind = TargetKind::Descriptor;
    return fstat(fd, &info) == 0 ? 0 : errno;
  }
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    kind = TargetKind::Stream;
    if (!S_ISREG(info.st_mode)) return 0;
    char* real = realpath(path.c_str(), nullptr);
    struct stat same;
    if (real != nullptr && stat(real, &same) == 0 && same.st_dev == info.st_dev && same.st_ino == info.st_ino) {
      target = real;
      kind = TargetKind::Regular;
    }
    free(real);
    return 0;
  }
  if (errno != ENOENT) return errno;
  // A file to be created, perhaps at the end of a chain of links.
  for (int hop = 0; hop <= LinkHopLimit; ++hop) {
    int error = NextHop(target);
    if (error == EINVAL) {
      kind = TargetKind::Absent;
      return 0;
    }
    if (error != 0) return error;
  }
  return ELOOP;
}

bool NoWriteBit(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// The bytes of a target's name kept in its temporary files' names, so that ".NAME.PID.N" stays
// within a folder entry's 255 bytes for any name that fits one.
inline constexpr size_t TemporaryNameKept = 200;

// ".NAME." of the temporary files of target, NAME cut to TemporaryNameKept bytes.
std::string TemporaryStem(const std::string& target) {
  std::string stem(1, '.');
  stem.append(target, DirectoryOf(target).size(), TemporaryNameKept).append(1, '.');
  return stem;
}

// The names of the temporary files of target start with this: ".NAME.PID." and a number.
std::string TemporaryBase(const std::string& target) {
  return DirectoryOf(target) + TemporaryStem(target) + std::to_string(getpid()) + ".";
}

// Removes the temporary files of target left by runs that were killed (SIGKILL can strike in the
// two calls that swap a complete file in under a name of its own): the names of this pattern
// whose process is gone, of plain files owned by the running user. It reads the whole folder, which
// may hold a great many names (a /tmp of 100,000 takes 60 ms), so each target is swept once a
// run; a run killed after that leaves its temporary to the next.
void RemoveStaleTemporaries(const std::string& target) {
  static std::unordered_set<std::string> swept;
  if (!swept.insert(target).second) return;
  std::string directory = DirectoryOf(target);
  std::string prefix = TemporaryStem(target);
  DIR* folder = opendir(FolderName(directory));
  if (folder == nullptr) return;
  while (struct dirent* entry = readdir(folder)) {
    std::string_view name = entry->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = name.substr(prefix.size());
    size_t point = rest.find('.');
    auto digits = [](std::string_view t) { return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos; };
    if (point == std::string_view::npos || !digits(rest.substr(0, point)) || !digits(rest.substr(point + 1))) continue;
    long pid = std::strtol(std::string(rest.substr(0, point)).c_str(), nullptr, 10);
    if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat info;
    if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == geteuid())
      unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}

// Opens a target that cannot be replaced: one of the program's own descriptors (target is its
// number) is written through a copy of it, at its own position; anything else is opened by
// name, non-blocking, so that a pipe without a reader is an error rather than a wait, then
// blocking again for the writes.
int OpenInPlace(TargetKind kind, const std::string& path, int& fd) {
  if (kind == TargetKind::Descriptor) {
    fd = fcntl(std::atoi(path.c_str()), F_DUPFD_CLOEXEC, 0);
    return fd >= 0 ? 0 : errno;
  }
  fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return 0;
}

// Opens an unnamed file in the target's folder. False where the file system has none (the
// named temporary file is tried then, and reports any error the folder itself gives).
bool CreateUnnamed(SafeFile& file) {
  if (!gUnnamedAllowed) return false;
  file.fd = open(FolderName(DirectoryOf(file.target)), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  file.unnamed = file.fd >= 0;
  return file.unnamed;
}

// Creates a new named temporary file next to the target, with the cleaned signals held off.
int CreateTemporary(SafeFile& file) {
  std::string base = TemporaryBase(file.target);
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

int CreateBesideTarget(SafeFile& file) { return CreateUnnamed(file) ? 0 : CreateTemporary(file); }

// Gives the unnamed file fd the name name, which must be free. Linking by descriptor needs a
// privilege; everyone else links through /proc.
int LinkUnnamed(int fd, const std::string& name) {
  if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return errno;
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Gives the unnamed file the target's name. A new file is linked straight in; an existing one
// is replaced by a rename from a name linked beside it, which lives only for those two calls.
int SettleUnnamed(SafeFile& file) {
  if (!file.replaces) {
    int error = LinkUnnamed(file.fd, file.target);
    if (error != EEXIST) return error;  // a file made meanwhile is replaced as any other
  }
  std::string base = TemporaryBase(file.target);
  int error = EEXIST;
  std::string name;
  for (int attempt = 0; attempt < TemporaryNameTries && error == EEXIST; ++attempt) {
    name = base + std::to_string(attempt);
    error = LinkUnnamed(file.fd, name);
  }
  if (error != 0) return error;
  if (rename(name.c_str(), file.target.c_str()) == 0) return 0;
  error = errno;
  unlink(name.c_str());
  return error;
}

// Flushes the finished bytes (when durable) and closes the descriptor; an unnamed file stays
// open, since its descriptor is its only handle until it is linked in.
void FinishBytes(SafeFile& file) {
  if (file.error == 0 && file.durable && fsync(file.fd) != 0) file.error = errno;
  if (file.unnamed) return;
  if (close(file.fd) != 0 && file.error == 0) file.error = errno;
  file.fd = -1;
}

void CloseUnnamed(SafeFile& file) {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
}

// Ends a named temporary file's life: taken under its new name by settle, or removed. The
// record of it goes with it; the cleaned signals wait until both are done.
template <typename Settle>
void EndTemporary(SafeFile& file, Settle settle) {
  sigset_t previous;
  BlockCleanedSignals(previous);
  if (file.error == 0) file.error = settle();
  if (!file.temporary.empty()) {
    unlink(file.temporary.c_str());  // still there after a failure, or after a link
    gPending = 0;
    RestoreHandlers();
  }
  CloseUnnamed(file);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void UseUnnamedTemporaries(bool allowed) { gUnnamedAllowed = allowed; }

void NoteGivenDescriptors() {
  gGivenDescriptors.clear();
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return;
  int own = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0' && fd != own && fd >= 0 && fd <= INT_MAX)
      gGivenDescriptors.push_back(static_cast<int>(fd));
  }
  closedir(folder);
  std::sort(gGivenDescriptors.begin(), gGivenDescriptors.end());
}

void RemovePendingTemporary() {
  if (gPending != 0) unlink(gPendingPath);
  gPending = 0;
}

bool IsWriteProtected(const std::string& path) {
  std::string target;
  TargetKind kind;
  struct stat info;
  return ResolveTarget(path, target, kind, info) == 0 && kind == TargetKind::Regular && NoWriteBit(info);
}

bool WritesToStandardOutput(const std::string& path) {
  if (path == "-") return true;
  std::string target;
  TargetKind kind;
  struct stat info;
  return !path.empty() && ResolveTarget(path, target, kind, info) == 0 &&
         (kind == TargetKind::Stream || kind == TargetKind::Descriptor) && IsStandardOutput(info);
}

bool WroteToStandardOutput() { return gWroteStandardOutput; }

bool WritesIntoStandardOutput(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && IsStandardOutput(info);
}

namespace {

// Gives the new file fd the owner and group of the file it replaces, where the program may: root
// saving a user's file would otherwise take it from them. Anyone else's save makes the file
// theirs, as a new file is, keeping its group where they belong to it.
void KeepOwner(int fd, const struct stat& old) {
  if (old.st_uid == geteuid() && old.st_gid == getegid()) return;
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return;
  int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  (void)ignored;
}

}  // namespace

int OpenSafeFile(const std::string& path, SafeFile& file) {
  bool durable = file.durable;  // the one field the caller sets beforehand
  file = SafeFile{};
  file.durable = durable;
  file.path = path;
  if (path.empty()) return file.error = ENOENT;
  if (path == "-") {
    file.fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    gWroteStandardOutput = gWroteStandardOutput || file.fd >= 0;
    return file.error = file.fd >= 0 ? 0 : errno;
  }
  TargetKind kind;
  struct stat info;
  file.error = ResolveTarget(path, file.target, kind, info);
  if (file.error != 0) return file.error;
  if (kind == TargetKind::Stream || kind == TargetKind::Descriptor) {
    file.error = OpenInPlace(kind, file.target, file.fd);
    file.target.clear();
    gWroteStandardOutput = gWroteStandardOutput || (file.error == 0 && IsStandardOutput(info));
    return file.error;
  }
  if (kind == TargetKind::Regular && NoWriteBit(info)) return file.error = EACCES;
  file.replaces = kind == TargetKind::Regular;
  file.error = CreateBesideTarget(file);
  // A named temporary is left only by a run killed while it had one: through the whole write where
  // the file system has no unnamed files, else in the two calls of a replace.
  if (file.error == 0 && (file.replaces || !file.unnamed)) RemoveStaleTemporaries(file.target);
  // The old file's owner, then its permission bits, but never the right to run as its owner or
  // group.
  if (file.error == 0 && file.replaces) KeepOwner(file.fd, info);
  if (file.error == 0 && file.replaces && fchmod(file.fd, info.st_mode & PermissionBits) != 0) file.error = errno;
  return file.error;
}

int OpenNewSafeFile(const std::string& folder, SafeFile& file) {
  bool durable = file.durable;
  file = SafeFile{};
  file.durable = durable;
  // No name yet: the temporary file is made as for a target "new" in folder.
  file.path = folder.empty() || folder.back() == '/' ? folder + "new" : folder + "/new";
  file.target = file.path;
  return file.error = CreateBesideTarget(file);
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
  if (file.target.empty()) {  // written in place
    if (close(file.fd) != 0 && file.error == 0) file.error = errno;
    file.fd = -1;
    return file.error;
  }
  FinishBytes(file);
  EndTemporary(file, [&] {
    if (file.unnamed) return SettleUnnamed(file);
    return rename(file.temporary.c_str(), file.target.c_str()) == 0 ? 0 : errno;
  });
  if (file.error == 0 && file.durable) FlushDirectory(file.target);
  return file.error;
}

int CloseSafeFileUnderFreeName(SafeFile& file, std::string (*nameOf)(int), int& number, int last) {
  if (file.fd < 0) return file.error;
  FinishBytes(file);
  std::string directory = DirectoryOf(file.target);
  EndTemporary(file, [&] {
    // A link never replaces: a name taken meanwhile by anyone is passed over.
    int error = EEXIST;
    while (error == EEXIST && number < last) {
      std::string name = directory + nameOf(++number);
      error = file.unnamed ? LinkUnnamed(file.fd, name) : (link(file.temporary.c_str(), name.c_str()) == 0 ? 0 : errno);
    }
    return error;
  });
  if (file.error == 0 && file.durable) FlushDirectory(file.target);
  return file.error;
}

int WriteWholeFile(const std::string& path, const void* data, size_t size) {
  SafeFile file;
  if (OpenSafeFile(path, file) == 0) WriteSafeFile(file, data, size);
  return CloseSafeFile(file);
}

int OpenGrowingFile(const std::string& path) {
  std::string target;
  TargetKind kind;
  struct stat info;
  int error = path.empty() ? ENOENT : ResolveTarget(path, target, kind, info);
  int fd = -1;
  if (error == 0 && (kind == TargetKind::Stream || kind == TargetKind::Descriptor)) {
    error = OpenInPlace(kind, target, fd);
  } else if (error == 0 && kind == TargetKind::Regular && NoWriteBit(info)) {
    error = EACCES;
  } else if (error == 0) {
    fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    error = fd >= 0 ? 0 : errno;
    if (error == 0 && kind == TargetKind::Regular && (info.st_mode & ~PermissionBits & 07777) != 0 &&
        fchmod(fd, info.st_mode & PermissionBits) != 0)
      error = errno;
  }
  if (error == 0) return fd;
  if (fd >= 0) close(fd);
  errno = error;
  return -1;
}
