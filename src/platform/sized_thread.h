// A joinable thread with a stack size of its own choosing. Threads made and ended by the hundred
// per second keep their stacks small enough for the C library to reuse them, instead of mapping
// and unmapping 8 MiB (with a TLB flush on every core) each time.
#pragma once

#include <cstddef>
#include <functional>

class SizedThread
{
  public:
    SizedThread() = default;
    // Joins a thread still running: an owner that forgot to join waits rather than crashes.
    ~SizedThread();
    SizedThread(SizedThread&& other) noexcept;
    SizedThread& operator=(SizedThread&& other) noexcept;
    SizedThread(const SizedThread&) = delete;
    SizedThread& operator=(const SizedThread&) = delete;

    // Any thread. Starts body on a new thread with that stack size; false (and nothing started)
    // when the system refuses a thread.
    bool start(std::size_t stackBytes, std::function<void()> body);
    // Any thread but this one. True from a successful start until join.
    bool joinable() const { return started; }
    void join();

  private:
    unsigned long handle = 0;
    bool started = false;
};
