#include "kumo/platform/threads.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace kumo::platform {
namespace {

TEST(Threads, OnlyTheFirstThreadIsTheMainOne) {
  EXPECT_TRUE(IsMainThread());
  EXPECT_EQ(CurrentThreadId(), static_cast<uint32_t>(getpid()));
  bool otherIsMain = true;
  uint32_t otherId = 0;
  std::thread other([&] {
    otherIsMain = IsMainThread();
    otherId = CurrentThreadId();
  });
  other.join();
  EXPECT_FALSE(otherIsMain);
  EXPECT_NE(otherId, CurrentThreadId());
}

// A forked child's only thread is its main thread, with the child's own ids, even when the ids
// were read before the fork, and whichever thread forked.
int ChildSeesItsOwnIds() {
  const pid_t child = fork();
  if (child == 0) {
    const bool own = IsMainThread() && CurrentThreadId() == static_cast<uint32_t>(getpid());
    _exit(own ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Threads, AForkedChildHasItsOwnIds) {
  ASSERT_TRUE(IsMainThread());  // the ids are read before the fork
  EXPECT_EQ(ChildSeesItsOwnIds(), 0);
  int fromOtherThread = -1;
  std::thread other([&] {
    CurrentThreadId();
    fromOtherThread = ChildSeesItsOwnIds();
  });
  other.join();
  EXPECT_EQ(fromOtherThread, 0);
}

}  // namespace
}  // namespace kumo::platform
