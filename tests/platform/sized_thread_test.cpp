// Threads with a chosen stack: the body runs with that stack, join waits for it, and a moved or
// forgotten thread is still joined exactly once.
#include "platform/sized_thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <vector>

namespace {

TEST(SizedThread, RunsTheBodyOnAStackOfTheAskedSize)
{
    std::size_t stack = 0;
    SizedThread thread;
    ASSERT_TRUE(thread.start(1024 * 1024, [&stack] {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
    }));
    EXPECT_TRUE(thread.joinable());
    thread.join();
    EXPECT_FALSE(thread.joinable());
    EXPECT_GE(stack, 1024u * 1024u);
    EXPECT_LT(stack, 2u * 1024u * 1024u);
}

TEST(SizedThread, MovedAndDestroyedThreadsAreJoined)
{
    std::atomic<int> ran{0};
    {
        std::vector<SizedThread> threads;
        for (int i = 0; i < 4; ++i) {
            SizedThread thread;
            ASSERT_TRUE(thread.start(256 * 1024, [&ran] { ran.fetch_add(1); }));
            threads.push_back(std::move(thread));
            EXPECT_FALSE(thread.joinable());
        }
    }
    EXPECT_EQ(ran.load(), 4);
}

} // namespace
