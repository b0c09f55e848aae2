// pthread_create with a stack-size attribute; the body travels to the thread on the heap.
#include "platform/sized_thread.h"

#include <pthread.h>

#include <utility>

namespace {

void* runBody(void* argument)
{
    auto* body = static_cast<std::function<void()>*>(argument);
    (*body)();
    delete body;
    return nullptr;
}

} // namespace

SizedThread::~SizedThread()
{
    join();
}

SizedThread::SizedThread(SizedThread&& other) noexcept
    : handle(std::exchange(other.handle, 0)), started(std::exchange(other.started, false))
{
}

SizedThread& SizedThread::operator=(SizedThread&& other) noexcept
{
    if (this != &other) {
        join();
        handle = std::exchange(other.handle, 0);
        started = std::exchange(other.started, false);
    }
    return *this;
}

bool SizedThread::start(std::size_t stackBytes, std::function<void()> body)
{
    if (started) return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, stackBytes);
    auto* moved = new std::function<void()>(std::move(body));
    pthread_t thread{};
    const bool ok = pthread_create(&thread, &attributes, runBody, moved) == 0;
    pthread_attr_destroy(&attributes);
    if (!ok) {
        delete moved;
        return false;
    }
    handle = static_cast<unsigned long>(thread);
    started = true;
    return true;
}

void SizedThread::join()
{
    if (!started) return;
    pthread_join(static_cast<pthread_t>(handle), nullptr);
    started = false;
    handle = 0;
}
