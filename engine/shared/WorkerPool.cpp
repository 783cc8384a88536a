#include "shared/WorkerPool.h"

#include <algorithm>
#include <thread>

#include "platform/FileIo.h"

namespace modBinary {

WorkerPool::WorkerPool(unsigned threads) : threads_(threads) {}

// A thread the system refuses (a process limit, no memory) is no failure: the
// threads already started, and the calling one, do its share.
void WorkerPool::StartHelpers() {
    helpersStarted_ = true;
    helpers_.reserve(threads_ > 0 ? threads_ - 1 : 0);
    for (unsigned i = 1; i < threads_; ++i) {
        pthread_t helper;
        if (CurrentFileIo().StartThread(&helper, ServeOn, this) != 0) break;
        helpers_.push_back(helper);
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (const pthread_t helper : helpers_) CurrentFileIo().JoinThread(helper);
}

void* WorkerPool::ServeOn(void* pool) {
    static_cast<WorkerPool*>(pool)->Serve();
    return nullptr;
}

void WorkerPool::TakeItems() {
    for (std::size_t i; (i = next_.fetch_add(1)) < count_;) (*task_)(i);
}

void WorkerPool::Serve() {
    std::size_t served = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || round_ != served; });
            if (stopping_) return;
            served = round_;
        }
        TakeItems();
        const std::lock_guard lock(mutex_);
        if (--busy_ == 0) finished_.notify_one();
    }
}

void WorkerPool::Run(std::size_t count, const std::function<void(std::size_t)>& task) {
    // A single item is the calling thread's alone: no thread, nothing to wait on.
    if (count == 1) {
        task(0);
        return;
    }
    if (!helpersStarted_ && count > 1) StartHelpers();
    {
        const std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        busy_ = helpers_.size();
        ++round_;
    }
    wake_.notify_all();
    TakeItems();
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return busy_ == 0; });
}

unsigned UsefulThreads(unsigned limit) {
    return std::clamp(std::thread::hardware_concurrency(), 1u, limit);
}

}  // namespace modBinary
