// Files written whole or not at all: a signal in the middle of a write leaves the old file and
// no temporary file, and ends the process as that signal does; a file under a free name never
// replaces one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/safe_file.h"
#include "platform/session.h"
#include "tests/harness.h"

namespace {

// The names in dir in order, each followed by a space.
std::string Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += name + " ";
  return listing;
}

// The tests that hold for both kinds of temporary file: unnamed (O_TMPFILE, where the file
// system has them) and named (everywhere else).
class SafeFileEither : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { UseUnnamedTemporaries(GetParam()); }
  void TearDown() override { UseUnnamedTemporaries(true); }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, SafeFileEither, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& kind) { return kind.param ? "Unnamed" : "Named"; });

}  // namespace

TEST_P(SafeFileEither, ASignalDuringAWriteRemovesTheTemporaryFileAndEndsTheProcess) {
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

TEST_P(SafeFileEither, ANameAsLongAsAFolderEntryAllowsIsCreatedAndReplaced) {
  // The temporary file's name holds the target's, cut so that it fits a folder entry too.
  std::string dir = MakeTempDir();
  std::string name = std::string(251, 'e') + ".png";
  for (const char* bytes : {"first", "second"}) {
    EXPECT_EQ(WriteWholeFile(dir + "/" + name, bytes, std::strlen(bytes)), 0) << bytes;
    EXPECT_EQ(ReadFileText(dir + "/" + name), bytes);
    EXPECT_EQ(Listing(dir), name + " ");
  }
}

TEST_P(SafeFileEither, TheHandlersAreOnlyThereWhileAFileIsWritten) {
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

TEST_P(SafeFileEither, AnIgnoredSignalDuringAWriteStaysIgnored) {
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

namespace {

// Whether the file system of dir has unnamed temporary files.
bool HasUnnamedFiles(const std::string& dir) {
  int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::string ShotName(int number) { return "SHOT-" + std::to_string(number); }

// Runs body in a child process that body ends by a signal; gives the child's wait status.
template <typename Body>
int InChild(Body body) {
  pid_t child = fork();
  if (child == 0) {
    body();
    _exit(4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

}  // namespace

TEST(SafeFile, SigkillDuringAWriteLeavesTheOldFileAndNothingElse) {
  std::string dir = MakeTempDir();
  if (!HasUnnamedFiles(dir)) GTEST_SKIP() << "no O_TMPFILE on the file system of " << dir;
  std::string target = dir + "/TARGET.VXP";
  std::ofstream(target) << "old";
  for (bool replace : {true, false}) {
    std::string path = replace ? target : dir + "/NEW.VXP";
    int status = InChild([&] {
      SafeFile file;
      if (OpenSafeFile(path, file) != 0 || !WriteSafeFile(file, "new, but cut short", 18)) _exit(3);
      raise(SIGKILL);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_EQ(ReadFileText(target), "old");
    EXPECT_EQ(Listing(dir), "TARGET.VXP ");
  }
}

TEST_P(SafeFileEither, AKilledRunsTemporaryIsRemovedByTheNextWriteOfItsFile) {
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  std::string dir = MakeTempDir();
  std::string dead = "." + std::to_string(gone) + ".0", alive = "." + std::to_string(getppid()) + ".0";
  std::ofstream(dir + "/X.VXP") << "old";
  for (const std::string& name : {".X.VXP" + dead, ".X.VXP" + alive, ".Y.VXP" + dead, ".NEW.VXP" + dead})
    std::ofstream(dir + "/" + name) << "left";
  for (const char* name : {"/X.VXP", "/NEW.VXP"}) {
    SafeFile file;
    ASSERT_EQ(OpenSafeFile(dir + name, file), 0);
    ASSERT_TRUE(WriteSafeFile(file, "new", 3));
    ASSERT_EQ(CloseSafeFile(file), 0);
  }
  // A new file on a file system with unnamed files never had a named temporary to leave.
  std::string newLeft = GetParam() && HasUnnamedFiles(dir) ? ".NEW.VXP" + dead + " " : "";
  EXPECT_EQ(Listing(dir), newLeft + ".X.VXP" + alive + " .Y.VXP" + dead + " NEW.VXP X.VXP ");
  EXPECT_EQ(ReadFileText(dir + "/X.VXP"), "new");
}

TEST_P(SafeFileEither, AFileUnderAFreeNameNeverReplacesOne) {
  // The names taken beforehand, by a file and by a dangling link, are passed over and kept.
  std::string dir = MakeTempDir();
  std::ofstream(dir + "/SHOT-1") << "someone's";
  ASSERT_EQ(symlink("NOWHERE", (dir + "/SHOT-2").c_str()), 0);
  int number = 0;
  SafeFile file;
  ASSERT_EQ(OpenNewSafeFile(dir, file), 0);
  ASSERT_TRUE(WriteSafeFile(file, "picture", 7));
  ASSERT_EQ(CloseSafeFileUnderFreeName(file, ShotName, number, 99), 0);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(ReadFileText(dir + "/SHOT-3"), "picture");
  EXPECT_EQ(ReadFileText(dir + "/SHOT-1"), "someone's");
  struct stat info;
  EXPECT_TRUE(lstat((dir + "/SHOT-2").c_str(), &info) == 0 && S_ISLNK(info.st_mode));
  // When every name is taken nothing is written and nothing is left.
  ASSERT_EQ(OpenNewSafeFile(dir, file), 0);
  ASSERT_TRUE(WriteSafeFile(file, "picture", 7));
  EXPECT_EQ(CloseSafeFileUnderFreeName(file, ShotName, number, 3), EEXIST);
  EXPECT_EQ(Listing(dir), "SHOT-1 SHOT-2 SHOT-3 ");
}

TEST_P(SafeFileEither, ASignalDuringAFileUnderAFreeNameLeavesNoName) {
  // The name is only taken when the file is complete: a signal before leaves neither a claimed
  // name nor a temporary file.
  for (int signal : {SIGTERM, SIGINT, SIGKILL}) {
    std::string dir = MakeTempDir();
    int status = InChild([&] {
      SafeFile file;
      if (OpenNewSafeFile(dir, file) != 0 || !WriteSafeFile(file, "half a picture", 14)) _exit(3);
      raise(signal);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << ", status " << status;
    if (signal == SIGKILL && (!GetParam() || !HasUnnamedFiles(dir))) continue;  // a named one stays
    EXPECT_EQ(Listing(dir), "") << strsignal(signal);
  }
}

TEST_P(SafeFileEither, RunningOutOfMemoryDuringAWriteLeavesTheOldFileAndNothingElse) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer ends the process itself on a failed allocation";
#else
  std::string dir = MakeTempDir();
  std::string target = dir + "/TARGET.VXP";
  std::ofstream(target) << "old";
  std::string err = MakeTempDir() + "/err";
  int status = InChild([&] {
    int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    PrepareProcess();
    SafeFile file;
    if (OpenSafeFile(target, file) != 0 || !WriteSafeFile(file, "new, but cut short", 18)) _exit(3);
    volatile size_t huge = size_t{1} << 62;  // more than any address space holds
    void* volatile never = ::operator new(huge);  // called by name, so no compiler may leave it out
    static_cast<void>(never);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_EQ(ReadFileText(err), "vexaplot: out of memory\n");
  EXPECT_EQ(ReadFileText(target), "old");
  EXPECT_EQ(Listing(dir), "TARGET.VXP ");
#endif
}
