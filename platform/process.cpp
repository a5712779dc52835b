// The process around the run: the standard descriptors and what running out of memory does.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <new>

#include "platform/safe_file.h"
#include "platform/session.h"

namespace {

// Ends the run in one line instead of an abort: a save cut short leaves the old file whole.
// Async-signal-safe calls only, since nothing can be allocated any more.
void OutOfMemory() {
  RemovePendingTemporary();
  static constexpr char Line[] = "vexaplot: out of memory\n";
  ssize_t written = write(STDERR_FILENO, Line, sizeof Line - 1);
  static_cast<void>(written);
  _exit(1);
}

}  // namespace

void PrepareProcess() {
  // A descriptor 0, 1 or 2 that is closed would be taken by the next file opened (the trace,
  // a configuration), and messages meant for the terminal would land in it.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // Without /dev/null any descriptor that cannot be written holds the place.
    if (opened < 0) opened = open("/", O_RDONLY | O_DIRECTORY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
  NoteGivenDescriptors();
  std::set_new_handler(OutOfMemory);
  // A write into a pipe whose reader has gone, or past the file-size limit (ulimit -f), is a
  // failed write, said as such (exit code 1, a save's "File not saved", the old file whole),
  // not a silent end of the program and of the session with it.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}
