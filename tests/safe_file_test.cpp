// Files written whole or not at all: a signal in the middle of a write leaves the old file and
// no temporary file, and ends the process as that signal does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/safe_file.h"
#include "tests/harness.h"

namespace {

std::string Listing(const std::string& dir) {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names += entry.path().filename().string() + " ";
  return names;
}

}  // namespace

TEST(SafeFile, ASignalDuringAWriteRemovesTheTemporaryFileAndEndsTheProcess) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    std::string dir = MakeTempDir();
    std::string target = dir + "/TARGET.VXP";
    std::ofstream(target) << "old";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SafeFile file;
      if (OpenSafeFile(target, file) != 0 || !WriteSafeFile(file, "new, but cut short", 18)) _exit(3);
      raise(signal);
      _exit(4);  // the signal ends the process before this
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << ", status " << status;
    EXPECT_EQ(ReadFileText(target), "old") << strsignal(signal);
    EXPECT_EQ(Listing(dir), "TARGET.VXP ") << strsignal(signal);
  }
}

TEST(SafeFile, TheHandlersAreOnlyThereWhileAFileIsWritten) {
  // Outside a write the signals keep what the program had before, here an ignored SIGHUP.
  std::string dir = MakeTempDir();
  struct sigaction ignore = {}, saved = {}, seen = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &saved), 0);
  ASSERT_EQ(WriteWholeFile(dir + "/DONE", "complete", 8), 0);
  sigaction(SIGHUP, nullptr, &seen);
  EXPECT_EQ(seen.sa_handler, SIG_IGN);
  sigaction(SIGHUP, &saved, nullptr);
  EXPECT_EQ(ReadFileText(dir + "/DONE"), "complete");
  EXPECT_EQ(Listing(dir), "DONE ");
}

TEST(SafeFile, AnIgnoredSignalDuringAWriteStaysIgnored) {
  // A program started under nohup ignores SIGHUP; a hangup in the middle of a save must not
  // end it, and the save completes.
  std::string dir = MakeTempDir();
  std::string target = dir + "/TARGET.VXP";
  std::ofstream(target) << "old";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGHUP, SIG_IGN);
    SafeFile file;
    if (OpenSafeFile(target, file) != 0 || !WriteSafeFile(file, "new", 3)) _exit(3);
    raise(SIGHUP);
    _exit(CloseSafeFile(file) == 0 ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(ReadFileText(target), "new");
  EXPECT_EQ(Listing(dir), "TARGET.VXP ");
}
