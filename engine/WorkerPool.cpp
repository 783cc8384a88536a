/*
 * Runs one task over the indexes 0 to count - 1 on the calling thread and a fixed set of helpers.
 * Run publishes the task under the mutex and raises the round number, which wakes the helpers; all
 * threads draw indexes from one shared counter, and Run returns once no helper is busy.
 */
#include "WorkerPool.h"

#include <algorithm>

namespace modBinary {

WorkerPool::WorkerPool(unsigned threads) {
    // Counts from 1 because the thread that calls Run works too: 4 threads means 3 helpers.
    for (unsigned i = 1; i < threads; ++i) helpers_.emplace_back([this] { Serve(); });
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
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
    {
        const std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        // Every helper counts as busy, even one that finds no index left, so none still uses the
        // task once Run returns.
        busy_ = helpers_.size();
        ++round_;
    }
    wake_.notify_all();
    TakeItems();
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return busy_ == 0; });
}

unsigned UsefulThreads(unsigned limit) {
    // The system may answer 0 when it does not know; the clamp turns that into 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, limit);
}

}  // namespace modBinary
