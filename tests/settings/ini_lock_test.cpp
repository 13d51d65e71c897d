// Two hosts in one working folder: every read, change and replacement of the settings file
// is taken in turn under a lock, a writer kept out past the wait skips its write without
// harm, and no host's keys are lost to the other's replacement.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "SettingsFiles.h"
#include "platform/posix/IniSettings.h"
#include "platform/posix/WriterLock.h"
#include "report/StationSettings.h"

namespace norvel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::fileBytes;

// The lock as another host holds it: a child process that takes it, says so, and keeps it
// until it is told to go or is killed.
class HeldLock {
 public:
  explicit HeldLock(const std::filesystem::path& lockFile) {
    int toParent[2], toChild[2];
    if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(toParent[0]);
      ::close(toChild[1]);  // else the parent's close would never end the read below
      const WriterLock lock(lockFile, 0ms);
      const char held = lock.held() ? 'y' : 'n';
      char go = 0;
      if (::write(toParent[1], &held, 1) == 1 && ::read(toChild[0], &go, 1) < 0) go = 0;  // either way it ends
      ::_exit(0);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    char held = 0;
    held_ = child_ > 0 && ::read(toParent[0], &held, 1) == 1 && held == 'y';
    ::close(toParent[0]);
    goSignal_ = toChild[1];
  }
  ~HeldLock() { release(); }
  void release() {
    if (goSignal_ >= 0) ::close(goSignal_);  // the child's read ends, and it exits
    goSignal_ = -1;
    reap();
  }
  void kill() {
    if (child_ > 0) ::kill(child_, SIGKILL);
    release();
  }
  bool held() const { return held_; }

 private:
  void reap() {
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
  }
  pid_t child_ = -1;
  int goSignal_ = -1;
  bool held_ = false;
};

class IniLock : public testing::SettingsFolder {
 protected:
  static constexpr auto kWait = 300ms;
  IniSettings store{file, station::kSection, kWait};
  const std::string before = "[Settings]\r\nName=Ann\r\nClaimed=7\r\n";
};

TEST_F(IniLock, AWriterKeptOutPastTheWaitSkipsItsWriteAndLosesNothing) {
  storeFile(before);
  HeldLock other(store.lockFile());
  ASSERT_TRUE(other.held());

  const auto start = Clock::now();
  EXPECT_FALSE(store.write(station::kClaimed, "8"));
  EXPECT_FALSE(store.writeAll({{station::kName, "Bob"}, {station::kEmail, "b@x"}}));
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, 2 * kWait);
  EXPECT_LT(waited, 2 * kWait + 60s) << "the wait is bounded";
  EXPECT_EQ(fileBytes(file), before);
  EXPECT_EQ(store.read(station::kName, ""), "Ann") << "reads need no lock";
  EXPECT_TRUE(store.write(station::kClaimed, "7")) << "a value the file holds needs no lock";

  other.release();
  EXPECT_TRUE(store.write(station::kClaimed, "8"));
  EXPECT_EQ(fileBytes(file), "[Settings]\r\nName=Ann\r\nClaimed=8\r\n");
}

TEST_F(IniLock, AHostKilledWhileHoldingTheLockHoldsUpNoOne) {
  storeFile(before);
  HeldLock other(store.lockFile());
  ASSERT_TRUE(other.held());
  other.kill();
  EXPECT_TRUE(store.write(station::kClaimed, "8"));
  EXPECT_EQ(fileBytes(file), "[Settings]\r\nName=Ann\r\nClaimed=8\r\n");
}

// Operators of one station under accounts of their own: the lock file the first one made
// cannot be opened for writing by the second, whose write goes ahead unlocked.
TEST_F(IniLock, AnotherUsersLockFileDoesNotStopTheWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  storeFile(before);
  { const WriterLock made(store.lockFile(), 0ms); }
  namespace fs = std::filesystem;
  fs::permissions(store.lockFile(), fs::perms(0644));
  fs::permissions(plugins, fs::perms::all);
  fs::permissions(file, fs::perms(0666));
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    IniSettings theirs(file, station::kSection, kWait);
    ::_exit(theirs.write(station::kClaimed, "8") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no other user to act as";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fileBytes(file), "[Settings]\r\nName=Ann\r\nClaimed=8\r\n");
}

TEST_F(IniLock, AWriterWaitsForALockReleasedWithinTheWait) {
  storeFile(before);
  HeldLock other(store.lockFile());
  ASSERT_TRUE(other.held());
  // A wait no loaded machine outlasts, which ends when the lock is released.
  IniSettings patient{file, station::kSection, 60s};
  std::thread releaser([&] {
    std::this_thread::sleep_for(kWait / 3);
    other.release();
  });
  const bool written = patient.write(station::kClaimed, "8");
  releaser.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(store.read(station::kClaimed, ""), "8");
}

// Host A confirms the dialog while host B stores a new claim as fast as it can, each with a
// store of its own in a process of its own. Without the lock, B replaces the file with what it
// read before A's replacement, and A's keys are gone.
TEST_F(IniLock, TwoProcessesNeverLoseEachOthersKeys) {
  storeFile(before);
  struct Shared {
    std::atomic<long> writesByB;
    std::atomic<bool> stop;
    std::atomic<bool> failed;
  };
  void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* shared = new (memory) Shared{{0}, {false}, {false}};

  const pid_t b = ::fork();
  ASSERT_GE(b, 0);
  if (b == 0) {
    IniSettings hostB(file, station::kSection);
    const auto deadline = Clock::now() + 60s;
    for (long claim = 1; !shared->stop && Clock::now() < deadline; ++claim) {
      if (!hostB.write(station::kClaimed, std::to_string(claim))) shared->failed = true;
      ++shared->writesByB;
    }
    ::_exit(0);
  }

  constexpr int kRounds = 40;
  int lost = 0;
  IniSettings hostA(file, station::kSection);
  for (int round = 0; round < kRounds; ++round) {
    const std::string name = "Name " + std::to_string(round), email = std::to_string(round) + "@x";
    EXPECT_TRUE(hostA.writeAll({{station::kName, name}, {station::kEmail, email}}));
    // A write of B's that read the file before A's replacement ends before B's second next one.
    const long seen = shared->writesByB;
    const auto deadline = Clock::now() + 10s;
    while (shared->writesByB < seen + 2 && Clock::now() < deadline) std::this_thread::yield();
    IniSettings reader(file, station::kSection);
    if (reader.read(station::kName, "") != name || reader.read(station::kEmail, "") != email) ++lost;
  }
  shared->stop = true;
  int status = 0;
  ASSERT_EQ(::waitpid(b, &status, 0), b);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(lost, 0) << "rounds of " << kRounds << " in which A's keys were lost";
  EXPECT_FALSE(shared->failed) << "a write of B's was skipped";
  EXPECT_GT(shared->writesByB, 2 * kRounds);

  IniSettings reader(file, station::kSection);
  EXPECT_EQ(reader.read(station::kClaimed, ""), std::to_string(shared->writesByB.load()));
  EXPECT_EQ(reader.read(station::kName, ""), "Name " + std::to_string(kRounds - 1));
  ::munmap(memory, sizeof(Shared));
}

}  // namespace
}  // namespace norvel
