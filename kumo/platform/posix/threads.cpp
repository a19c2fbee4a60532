#include "kumo/platform/threads.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <new>

namespace kumo::platform {

namespace {

// The ids are read from the system once (the clock asks on every reading) and forgotten in a
// forked child, whose only thread has new ones. 0 is no thread's id: not read yet.
thread_local uint32_t tThreadId = 0;
std::atomic<uint32_t> gProcessId{0};

void ForgetIdsInChild() {
  tThreadId = 0;
  gProcessId.store(0, std::memory_order_relaxed);
}

[[maybe_unused]] const int gForgetsAfterFork = pthread_atfork(nullptr, nullptr, ForgetIdsInChild);

}  // namespace

uint32_t CurrentThreadId() {
  if (tThreadId == 0) tThreadId = static_cast<uint32_t>(syscall(SYS_gettid));
  return tThreadId;
}

bool IsMainThread() {
  // The first thread's id is the process id.
  uint32_t process = gProcessId.load(std::memory_order_relaxed);
  if (process == 0) {
    process = static_cast<uint32_t>(getpid());
    gProcessId.store(process, std::memory_order_relaxed);
  }
  return CurrentThreadId() == process;
}

struct Thread {
  pthread_t native;
  void (*entry)(void*);
  void* argument;
};

namespace {

void* RunThread(void* raw) {
  auto* thread = static_cast<Thread*>(raw);
  thread->entry(thread->argument);
  return nullptr;
}

}  // namespace

Thread* StartThread(void (*entry)(void* argument), void* argument) {
  auto* thread = new (std::nothrow) Thread{pthread_t{}, entry, argument};
  if (thread == nullptr) return nullptr;
  if (pthread_create(&thread->native, nullptr, RunThread, thread) != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void CloseThread(Thread* thread) {
  if (thread == nullptr) return;
  pthread_join(thread->native, nullptr);
  delete thread;
}

}  // namespace kumo::platform
